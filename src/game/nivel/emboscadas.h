// Ambushes: stretches of a room that close around the hero. When he walks three columns into a
// waiting zone, barriers rise at its sides (and a ceiling over it when its rows stop short of
// the room's top and bottom), the camera frames it, and waves of enemies come one after another
// from alternating sides; when the last one falls the barriers sink, a reward drops and the
// checkpoint moves to the hero. A won zone stays won for the rest of the run
// (the per-run memory "emboscadas_hechas").
//
// A piece of the level (component "nivel/emboscadas"): the level calls it at the room build, at
// every physics step in "jugando", at the hero's death and for the camera (nivel_vecinos.h).
//
// The room attribute, one token of the room header:
//   emboscada=30-52:esqueleto*3/perro*2,zamuro;70-90,4-9:culebra
// zones by ";", area and waves by ":", columns (and rows after ",") by "-", waves by "/",
// enemies by ",", a count after "*" (1 when absent, clamped to 0..8). Enemy types are only ever
// registry keys of the enemy components, never paths.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/task.h"
#include "engine/math/vec2.h"
#include "nivel/nivel_vecinos.h"

struct ZonaEmboscada {
    int c0 = 0, c1 = 0;    // first and last column, inclusive
    int f0 = -1, f1 = -1;  // first and last row; -1 from the parser when the zone has none
    std::vector<std::vector<std::string>> oleadas;  // one type name per enemy
    std::string id;        // "j%02d_s%d_%d"
    std::string estado = "espera";  // "espera", "activa", "hecha"

    eng::Json a_json() const;
};

class Emboscadas : public PiezaEmboscadas {
public:
    static constexpr double INTERVALO = 0.35;    // s between two appearances
    static constexpr double ANUNCIO = 0.4;       // s from the announcement to the enemy
    static constexpr double RESPIRO_INICIAL = 0.6;
    static constexpr double RESPIRO = 0.8;       // s between a wave's last fall and the next
    static constexpr double REZAGO_FUERA = 20.0; // s of a wave: enemies outside stop holding it
    static constexpr double REZAGO_LEJOS = 30.0; // s of a wave: so do those far above or below
    static constexpr float LEJOS_Y = 96;         // px above or below the hero
    static constexpr float UNIRSE_Y = 72;        // px of height within which walkers join
    static constexpr float CERCA_SALIDA = 96;    // px: a spawn side this near the hero is swapped
    static constexpr float BARRERA_TOPE = 192;
    static constexpr float BARRERA_MIN = 64;
    static constexpr float BARRERA_ANCHO = 12;
    static constexpr float TECHO_ALTO = 12;
    static constexpr float BUSCA_SUBIDA = 96;    // px above the hero where floor searches start
    static constexpr int DISPARO_MARGEN = 3;     // columns inside the zone the trigger needs
    static constexpr double COPLA_PREMIO = 15;
    static constexpr int TOPE_CUENTA = 8;

    Emboscadas();

    // The attribute's zones, unparsable pieces skipped (see the header comment).
    static std::vector<ZonaEmboscada> leer_emboscada(std::string_view valor);
    // The live cap: 4 up to day 3, 6 from day 4.
    static int tope_vivos(int jornada) { return jornada <= 3 ? 4 : 6; }
    static bool es_volador(const std::string& tipo);

    // ---- PiezaEmboscadas ----
    void leer_sala() override;
    void limpiar() override;
    bool activa() const override { return activa_ >= 0; }
    void paso(double dt) override;
    void cerrar_sin_ganar() override;
    eng::Vec2 centro(float cam_y) const override;
    eng::Json registro() const override;
    eng::Json zonas() const override;

    // Triggers a waiting zone of this room by index; nothing while another one runs.
    void disparar_emboscada(int indice);

    // ---- read-outs (tests) ----
    const std::vector<ZonaEmboscada>& lista() const { return zonas_; }
    int oleada() const { return oleada_; }
    int vivos() const { return static_cast<int>(vivos_.size()); }
    double t_oleada() const { return t_ol_; }
    int barreras() const { return static_cast<int>(cuerpos_.size()); }

private:
    void _disparar_si_toca();
    void _avanzar(double dt);
    void _unir_presentes(const ZonaEmboscada& z);
    void _plantar_barrera(int col);
    void _plantar_techo(const ZonaEmboscada& z);
    eng::Vec2 _punto_de_salida(const std::string& tipo);
    void _anunciar_y_crear(const std::string& tipo);
    eng::Task _crear_tras_anuncio(std::string tipo, eng::Vec2 pos, eng::Handle<eng::Node> marca, int gen, int serie);
    void _soltar_rezagados();
    void _abrir_emboscada();
    void _hundir(bool con_polvo);
    bool _hay_enemigo_posible(const ZonaEmboscada& z);
    float _suelo_o(float x, float y_defecto, float alcance) const;
    int _ultima_fila() const;

    std::vector<ZonaEmboscada> zonas_;
    int activa_ = -1;  // index of the running zone, -1 for none
    int serie_ = 0;    // raised by every trigger and every close: identifies the active record
    int oleada_ = -1;
    std::deque<std::string> cola_;
    std::vector<eng::Handle<eng::Node>> vivos_;
    double t_ = 0, t_ol_ = 0, t_sig_ = 0, respiro_ = 0;
    int lado_ = 0;  // 0 right, 1 left
    std::vector<eng::Handle<eng::Node>> visuales_;
    std::vector<eng::Handle<eng::Node>> cuerpos_;
};
