// Narrations, the opening tutorial and the lessons: the level teaching and telling while it is
// played.
//
// - Rooms carry narrations (room attribute `relato=nombre@col;nombre;...`) that the narrator
//   speaks once per run: an entry with a column when the hero reaches it, one without after
//   1.2 s in the room, never during an ambush. Chapels speak "capilla_NN".
// - The opening (day 1, room 0, entered with the screen data `arranque`) is a guided scare: a
//   thunder before the music, a health floor until the ambush, notices that introduce each
//   weapon with its touch button lit, and after the ambush a closing blow into the prologue.
// - Day 1's second room teaches the ring pull; the first boss asks for a slowed dash lesson.
// - An old save that had won days gets a one-time notice of the new abilities.
//
// A piece of the level (component "nivel/relatos"), called at fixed points of the room build
// and the physics step (nivel_vecinos.h).
//
//   relatos.cpp          narrations, protection, opening notices, ring-pull notices, weapon uses
//   relatos_escenas.cpp  the timed sequences: scare, closing blow, dash lesson, news notices
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/task.h"
#include "nivel/nivel_vecinos.h"

class Relatos : public PiezaRelatos {
public:
    static constexpr int VIDA_AMPARO = 4;
    static constexpr double AMPARO_PRIMER_GOLPE = 2.0;
    static constexpr double AMPARO_ENTRE_GOLPES = 2.5;
    static constexpr double LECCION_LENTA = 0.25;
    static constexpr double LECCION_LENTA_MAX = 1.6;  // s of real time
    static constexpr double LECCION_LATIDO = 4.0;     // s of real time a lit button stays lit
    static constexpr int COL_LECCION_QUITE = 34;
    static constexpr int COL_LECCION_JALON = 83;
    static constexpr double RELATO_SIN_COLUMNA = 1.2;  // s into the room
    static constexpr float CERCA_MACHETE = 120;        // px from the hero

    struct Entrada {
        std::string nombre;
        int col = -1;  // -1: fires by time
        bool operator==(const Entrada&) const = default;
    };

    Relatos();

    // The attribute's entries, empty pieces skipped.
    static std::vector<Entrada> leer_relato(std::string_view valor);
    // The text of a narration: a `relatos` key of the texts file, or line K of day NN's intro
    // for "jNN_intro_K"; empty when there is none.
    static std::string texto_relato(const std::string& nombre);

    // ---- PiezaRelatos ----
    void proteger() override;
    void leer_sala() override;
    void avisar_novedades() override;
    bool susto() override;
    void paso(double dt) override;
    int vida_minima() const override { return amparo_ ? VIDA_AMPARO : 0; }
    void leccion(const std::string& tipo) override;
    void arma_usada(const std::string& origen) override;
    void terminar_leccion() override;
    void narrar_relato(const std::string& nombre) override;
    void quitar_amparo() override;
    void golpe_de_cierre() override;
    void al_salir() override;

    // ---- read-outs (tests) ----
    const std::vector<Entrada>& pendientes() const { return entradas_; }
    bool en_leccion() const { return leccion_; }
    bool amparo() const { return amparo_; }

private:
    void _resaltar(const std::string& boton, bool activo);
    void _avisar(const std::string& texto, double dur, const std::string& boton = "");
    void _relatos_por_paso(int col);
    void _avisos_apertura(int col);
    void _avisos_jalon(int col);
    eng::Task _susto(int gen);
    eng::Task _cierre(int gen);
    eng::Task _leccion_lenta(int gen, int cual, int vida, uint64_t desde_ms);
    eng::Task _novedades(int gen);

    std::vector<Entrada> entradas_;
    // The opening.
    bool amparo_ = false;
    eng::Handle<eng::Node> esqueleto_;
    std::set<std::string> avisos_apertura_;
    // The ring-pull notices, for the life of the level.
    std::set<std::string> avisos_jalon_;
    bool salto_vivo_ = false;
    std::string modo_previo_ = "normal";
    // The dash lesson.
    bool leccion_ = false;
    int leccion_n_ = 0;  // which lesson runs: an older lesson's watch gives up
    int pulso_ = 0;
    bool novedades_empezadas_ = false;
};
