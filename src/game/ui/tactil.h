// The on-screen touch controls: a floating stick under the left thumb, round action buttons
// under the right one and a small pause button in the top-right corner. Fingers become the
// same named input actions that keys and pad buttons press, so the hero and the menus never
// know where an action came from. The slingshot is aimed by dragging a finger from its button
// in one of eight directions; the level's tutorial makes a button beat until it is used.
//
// The root node makes the controls once, on phones and under "--tactil", as its first child.
// They live on canvas layer 20 (above the level's overlay, below the fade veil), keep their
// clock running while the game is paused, and show only while a level is played. Releasing
// everything is the one way out of every held state: hiding, losing the operative state or the
// window's focus never leaves an action pressed.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/canvas_layer.h"
#include "engine/core/node2d.h"
#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/texture.h"
#include "nivel/nivel_vecinos.h"
#include "nucleo/pantallas.h"

namespace eng {
class Canvas;
struct InputEvent;
}  // namespace eng

// What the controls ask of the hero for the slingshot and the whip's glow. The hero implements
// it; without one the aim still follows the finger and the charge is timed here.
class HeroeTactil {
public:
    virtual ~HeroeTactil() = default;
    virtual double carga_china() const = 0;  // 0..1
    virtual bool argolla_al_alcance() const { return false; }
    virtual void china_apuntar(eng::Vec2 direccion) = 0;  // the zero vector: charging, no aim yet
    virtual void china_soltar() = 0;
    virtual void china_cancelar() = 0;
};

struct BotonTactil {
    std::string_view id;
    std::string_view accion;
    float radio;
    eng::Vec2 desplazamiento;  // from the jump button's centre
    std::string_view icono;
    int cuadro_arma;  // frame of the strip "armas" drawn instead of the icon, -1 none
};

// In drawing and tie-break order (the pause button comes between "quite" and "copla").
inline constexpr std::array<BotonTactil, 6> BOTONES{{
    {"salto", "salto", 32, {0, 0}, "salto", -1},
    {"ataque", "ataque", 30, {-72, -4}, "machete", 3},
    {"latigo", "latigo", 26, {-84, -68}, "latigo", 1},
    {"sub", "sub", 26, {-16, -74}, "arma", 0},
    {"quite", "quite", 26, {-146, -14}, "quite", -1},
    {"copla", "copla", 22, {-58, -128}, "copla", -1},
}};

class Tactil : public eng::CanvasLayer, public ConMostrar, public TactilNivel {
public:
    // ---- feel and layout ----
    static constexpr float RADIO_PALANCA = 34.0f;  // full deflection
    static constexpr float RADIO_POMO = 13.0f;
    static constexpr float ZONA_MUERTA = 0.25f;
    static constexpr float UMBRAL_LADO = 0.35f, UMBRAL_LADO_SOLTAR = 0.28f;
    static constexpr float UMBRAL_VERTICAL = 0.55f, UMBRAL_SOLTAR = 0.45f;
    static constexpr float UMBRAL_ABAJO = 0.75f, UMBRAL_ABAJO_SOLTAR = 0.62f;
    static constexpr double PULSO_DUR = 0.06;
    static constexpr float PULSO_ESCALA = 0.88f;
    static constexpr int VIBRA_TOQUE = 8;  // ms
    static constexpr double VIBRA_MIN = 0.05;
    static constexpr double LATIDO_HZ = 1.2;
    static constexpr float HOLGURA = 6.0f;
    static constexpr int DEDO_RATON = 1000;
    static constexpr float ALTO_HUD = 44.0f;
    static constexpr double CARGA_CHINA = 0.5;
    static constexpr float APUNTE_MUERTA = 14.0f;
    static constexpr float APUNTE_SOLTAR = 10.0f;
    static constexpr double APUNTE_HISTERESIS = 6.0;  // degrees
    static constexpr float POMO_CHINA = 8.0f, POMO_CHINA_MAX = 20.0f;
    static constexpr float RADIO_PAUSA = 12.0f;
    static constexpr float TOQUE_PAUSA = 24.0f;
    static constexpr int CAPA = 20;

    // ---- colours ----
    static constexpr eng::Color C_FONDO{0.07f, 0.04f, 0.09f, 1.0f};
    static constexpr eng::Color C_FONDO_PULSADO{0.8f, 0.65f, 0.31f, 1.0f};
    static constexpr eng::Color C_ARO{0.8f, 0.65f, 0.31f, 1.0f};
    static constexpr eng::Color C_ICONO{0.93f, 0.88f, 0.76f, 1.0f};
    static constexpr eng::Color C_BRILLO{1.0f, 0.86f, 0.42f, 1.0f};
    static constexpr eng::Color C_DORADO{1.0f, 0.82f, 0.3f, 1.0f};
    static constexpr eng::Color C_AZUL{0.55f, 0.82f, 1.0f, 1.0f};
    static constexpr eng::Color C_SOMBRA{0.02f, 0.012f, 0.03f, 1.0f};

    Tactil();

    // ---- what the root node and the level call ----
    void mostrar(bool activo) override;
    void contexto(bool soga, bool copla) override;
    void resaltar(const std::string& accion, bool activo) override;

    // ---- fingers (the event handler calls these; tests call them directly) ----
    // Each answers whether the controls used the event.
    bool tocar(int dedo, eng::Vec2 p);
    bool arrastrar(int dedo, eng::Vec2 p);
    bool levantar(int dedo);
    void soltar_todo();

    // ---- state read by the drawing and the tests ----
    double carga_china() const;
    eng::Vec2 apunte_china() const;
    eng::Vec2 centro_boton(std::string_view id) const;
    eng::Vec2 reposo_palanca() const;
    float escala_boton(std::string_view id) const;
    std::vector<std::string_view> visibles() const;
    bool activa() const { return activa_; }
    bool operativa() const { return operativa_; }
    int sector_china() const { return china_sector_; }
    bool dir(std::string_view d) const { return dir_.count(std::string(d)) > 0; }
    int pulsadas(const std::string& accion) const;
    bool palanca_tomada() const { return palanca_dedo_ >= 0; }
    eng::Vec2 centro_palanca() const { return palanca_base_; }
    double reloj() const { return reloj_; }

    // The drawing (its own file); the child "lienzo" calls it while the controls are operative.
    void dibujar(eng::Canvas& c);

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(eng::InputEvent& ev) override;
    void _exit_tree() override;

private:
    enum class Tipo { boton, pausa, palanca, libre };
    struct Atadura {
        Tipo tipo = Tipo::libre;
        std::string id;  // the button's id, for Tipo::boton
    };

    bool calcular_operativa();
    HeroeTactil* heroe() const;
    std::string boton_en(eng::Vec2 p) const;  // "" for none
    float radio_propio(std::string_view id) const;
    std::string_view accion_de(std::string_view id) const;
    void crear_palanca(int dedo, eng::Vec2 p);
    void mover_palanca(eng::Vec2 p);
    void fijar_dir(const std::string& d, bool activa);
    void actualizar_sector();
    void soltar_dedo(int dedo, const Atadura& a);
    void pulsar(const std::string& accion);
    void soltar(const std::string& accion);
    void tacto(const std::string& id);

    // Drawing helpers (tactil_dibujo.cpp).
    void circulo(eng::Canvas& c, eng::Vec2 centro, float r, eng::Color relleno, float a_relleno, eng::Color aro,
                 float a_aro);
    void dibujar_palanca(eng::Canvas& c, float a);
    void dibujar_boton(eng::Canvas& c, std::string_view id, float a);
    void icono(eng::Canvas& c, std::string_view nombre, eng::Vec2 centro, int celda, eng::Color color);
    bool icono_armas(eng::Canvas& c, int cuadro, eng::Vec2 centro, float radio_base, float alfa);

    std::map<int, Atadura> dedos_;
    std::map<int, Atadura> dormidos_;
    std::map<std::string, int> pulsadas_;
    std::set<std::string> dir_;
    int palanca_dedo_ = -1;
    eng::Vec2 palanca_base_, palanca_pos_;
    int china_dedo_ = -1;
    eng::Vec2 china_origen_, china_pos_;
    int china_sector_ = -1;
    bool activa_ = false, operativa_ = false;
    bool engancha_ = false, copla_ = false;
    double copla_desde_ = -1;
    double carga_ = 0;
    double reloj_ = 0;
    std::map<std::string, double> resaltados_;
    std::map<std::string, double> pulsos_;
    double ultima_vibra_ = -1;
    bool raton_abajo_ = false;

    struct RecorteArma {
        eng::TexturePtr tex;
        eng::Rect2 fuente;
    };
    std::map<int, RecorteArma> recortes_;  // per frame of "armas"; an empty record: not usable
};
