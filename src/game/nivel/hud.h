// The level's overlay `hud`: the heads-up layer above the world. It shows the hero's status
// panel, the boss's health bar and title card, notices, the ambush banner, the letterbox, the
// full-screen flash, the damage vignette, the dialogue and narrator boxes and the pause menu.
//
// One component, several files, one concern each:
//   hud.cpp          creation, the eleven canvases, the frame loop, input routing
//   hud_panel.cpp    the status panel: portrait, health, faith, song meter, sub-weapon
//   hud_dialogo.cpp  dialogue blocks with voices and the narrator box
//   hud_pausa.cpp    the pause menu
//   hud_avisos.cpp   boss bar, title card, notices, ambush banner, letterbox, flash, vignette
//
// The overlay keeps running while the tree is paused, and its timers advance by the frame time
// of the global time scale (slow motion slows them), pause or not; only the narration waits
// out a pause. The level, the hero, the objects, the effects and the bosses reach it through
// the level's HudNivel interface (nivel_vecinos.h).
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/canvas_layer.h"
#include "engine/core/node2d.h"
#include "engine/core/signal.h"
#include "engine/math/color.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "nivel/nivel_vecinos.h"
#include "ui/cursor.h"
#include "ui/maquina.h"
#include "ui/toques.h"

class Hud : public eng::CanvasLayer, public HudNivel {
public:
    // ---- layout (pixels) ----
    static constexpr int CAPA = 10;
    static constexpr int SEG_PASO = 7;           // one health cell of 6 and a gap of 1
    static constexpr int ANCHO_MIN_BARRAS = 62;  // least width of the bars area
    static constexpr int X_BARRAS = 83;          // x of the bars inside the panel
    static constexpr int ALTO_PANEL = 38;
    static constexpr int LADO_RETRATO = 30;
    static constexpr int CINE_ALTO = 30;         // letterbox bar height

    // ---- colours of the overlay ----
    static constexpr eng::Color VIDA_VACIA{0.17f, 0.06f, 0.08f};
    static constexpr eng::Color VIDA_ESTELA{0.95f, 0.9f, 0.78f};
    static constexpr eng::Color COPLA_COLOR{0.86f, 0.62f, 0.2f};
    static constexpr eng::Color COPLA_VACIA{0.14f, 0.1f, 0.06f};
    static constexpr eng::Color SIN_FE{0.86f, 0.44f, 0.4f};
    static constexpr eng::Color VOZ_AJENA{0.92f, 0.74f, 0.68f};
    static constexpr eng::Color ROJO_DANO{0.72f, 0.1f, 0.12f};

    static constexpr const char* NARRADOR = "Don Encarnación";
    static constexpr std::array<const char*, 3> OPCIONES_PAUSA{"Continuar", "Controles", "Volver al título"};

    enum class Dlg { CERRADO, ABIERTO, SALIENDO };

    Hud();
    ~Hud() override;

    // ---- HudNivel ----
    void jefe_barra(const std::string& nombre, int hp, int hp_max) override;
    void jefe_ocultar() override;
    void tarjeta_jefe(const std::string& nombre, const std::string& epigrafe) override {
        tarjeta_jefe(nombre, epigrafe, 2.2);
    }
    void tarjeta_jefe(const std::string& nombre, const std::string& epigrafe, double dur);
    bool tarjeta_abierta() const override { return tarjeta_.activa; }
    void aviso(const std::string& texto, double dur = 2.0) override;
    void barras_cine(bool activas) override;
    bool tiene_destello() const override { return true; }
    void destello(eng::Color color = eng::WHITE, double dur = 0.12) override;
    void vineta_dano(double fuerza) override;
    void emboscada(const std::string& estado, int oleada, int total) override;
    bool tiene_dialogos() const override { return true; }
    void dialogo(const eng::Json& lineas, std::function<void()> al_terminar = {}) override;
    bool hay_dialogo() const override;
    void narrar(const std::string& texto, const std::string& voz = "", double dur = 0.0) override;
    bool tiene_pausa() const override { return true; }
    void pausa(bool abrir) override;
    bool pausa_abierta() const override { return pausa_.abierta; }

    // The weapon well, which a tap on changes the sub-weapon.
    eng::Rect2 zona_arma();
    // The level: `nivel` while it is valid, else the overlay's parent.
    eng::Node* nivel_real() const;

    // A title card closed (its id; a waiter of an older card is released too).
    eng::Signal<int> tarjeta_cerrada;
    // A dialogue block closed, after its callback ran.
    eng::Signal<int> dialogo_cerrado;

    // ---- what the tests and the neighbours read ----
    struct Panel {
        int vida_vista = 0;
        double estela = 0, estela_espera = 0;
        double golpe_t = 0, cura_t = 0;
        std::string sub_visto;
        double nombre_t = 0;
        double opacidad = 1;
        int cambiar_cuenta = 0;  // frames until the injected "cambiar" is released
    };
    struct Barra {
        bool visible = false;
        std::string nombre;
        int hp = 0, maximo = 1;
        double mostrado = 0, estela = 0;
        bool llenando = false;
        double estela_espera = 0, fin_t = 0, opacidad = 0;
        struct Gota {
            double x, y, edad;
        };
        std::vector<Gota> gotas;
        double gota_t = 0;
    };
    struct Aviso {
        std::string texto;
        double t = 0, dur = 0;  // dur 0: none
    };
    struct Cine {
        bool activo = false;
        double p = 0;
    };
    struct Destello {
        eng::Color color = eng::WHITE;
        double t = 0, dur = 0.1;
    };
    struct Tarjeta {
        int contador = 0;
        bool activa = false;
        std::string nombre, epigrafe;
        double t = 0, dur = 2.2;
        bool sacudida = false;
    };
    struct Vineta {
        double t = 0, fuerza = 0;
        bool baja = false;
        double latido_t = 0, segundo_t = -1;
    };
    struct Banner {
        std::string estado;
        double t = 0;
        int oleada = 0, total = 1;
    };
    struct Linea {
        std::string quien, texto, voz;
    };
    struct Bloque {
        int id = 0;
        std::vector<Linea> lineas;
        std::function<void()> cb;
    };
    struct Narracion {
        std::string texto, voz;
        double dur = 0;
    };
    struct Pausa {
        bool abierta = false;
        std::string vista = "menu";
        int sel = 0;
        uint64_t cuadro = ~uint64_t{0};  // frame of the last opening or closing
        double confirmar_t = 0;
        double opacidad = 0;
        int reanudar = 0;  // frames until the tree resumes
        std::array<eng::Rect2, 3> zonas{};
    };

    const Panel& panel() const { return panel_; }
    const Barra& barra() const { return barra_; }
    const Aviso& aviso_actual() const { return aviso_; }
    const Cine& cine() const { return cine_; }
    const Destello& destello_actual() const { return destello_; }
    const Tarjeta& tarjeta() const { return tarjeta_; }
    const Vineta& vineta() const { return vineta_; }
    const Banner& banner() const { return banner_; }
    const Pausa& menu_pausa() const { return pausa_; }
    bool saliendo() const { return saliendo_; }
    Dlg dlg_estado() const { return dlg_estado_; }
    const Ui::Maquina& maquina_dialogo() const { return dlg_maq_; }
    int lineas_caja() const { return dlg_lineas_caja_; }
    double dlg_bloqueo() const { return dlg_bloqueo_; }
    bool narrando() const { return narr_corriendo_; }
    const Narracion& narracion() const { return narr_; }
    double narracion_t() const { return narr_t_; }
    double narracion_dur() const { return narr_dur_; }
    int narracion_tam() const { return narr_tam_; }
    size_t narraciones_en_espera() const { return narr_espera_.size(); }
    const Ui::Maquina& maquina_narracion() const { return narr_maq_; }
    // The sub-weapon's name is drawn under the panel this frame (it waits while covered).
    bool nombre_sub_a_la_vista();
    double reloj() const { return reloj_; }
    bool tiene_retrato() const { return retrato_ != nullptr; }
    const eng::TexturePtr& retrato() const { return retrato_; }
    // A canvas by name ("vineta", "cine", "fijo", "jefe", "aviso", "narrar", "emboscada",
    // "tarjeta", "dialogo", "destello", "pausa"), or null.
    eng::Node2D* lienzo(const std::string& nombre) const;

    // ---- pure layout rules, shared with the tests ----
    // The narrator box's rect for a number of lines at a text size.
    eng::Rect2 caja_narrador(int lineas, int tam);
    eng::Rect2 caja_dialogo();
    // The ambush banner's band, across the whole width.
    eng::Rect2 caja_banner();
    // The new sub-weapon's name under the status panel, as drawn.
    eng::Rect2 caja_nombre_sub();
    // What the dialogue box covers while it is on screen: the box and the speaker's plate
    // above it (the plate's rect even for a narrator line, which draws none). Empty when closed.
    eng::Rect2 caja_dialogo_en_pantalla();
    // The item icon for an index of the strip "items": texture and trimmed source, or none.
    struct Icono {
        eng::TexturePtr tex;
        eng::Rect2 src;
    };
    const Icono& icono(int indice);
    // The portrait cut from the hero's idle strip frame (30 x 30), or an empty image.
    static eng::Image cortar_retrato(const eng::Image& img, int fw, int fh);

    // The canvases call these to draw themselves.
    void _dibujar_vineta(eng::Canvas& c);
    void _dibujar_cine(eng::Canvas& c);
    void _dibujar_panel(eng::Canvas& c);
    void _dibujar_barra(eng::Canvas& c);
    void _dibujar_aviso(eng::Canvas& c);
    void _dibujar_narrador(eng::Canvas& c);
    void _dibujar_banner(eng::Canvas& c);
    void _dibujar_tarjeta(eng::Canvas& c);
    void _dibujar_dialogo(eng::Canvas& c);
    void _dibujar_destello(eng::Canvas& c);
    void _dibujar_pausa(eng::Canvas& c);

protected:
    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _input(eng::InputEvent& ev) override;

private:
    // Moves a value towards a target by a step, landing on it exactly: summed frame times fall
    // a hair short of whole fades, which would leave a canvas one frame too long on screen.
    static double acercar(double v, double hacia, double paso);

    // ---- hud.cpp ----
    void _crear_lienzos();
    eng::Node2D* _lienzo(int i) const { return lienzos_[i]; }

    // ---- hud_panel.cpp ----
    void _iniciar_panel();
    void _hacer_retrato();
    void _act_panel(double dt);
    void _pozo_retrato(eng::Canvas& c, eng::Rect2 r);
    void _pozo_arma(eng::Canvas& c, eng::Rect2 r);

    // ---- hud_dialogo.cpp ----
    static std::vector<Linea> _normalizar(const eng::Json& lineas);
    void _act_dialogo(double dt);
    void _abrir_bloque();
    void _siguiente_linea();
    void _cerrar_bloque();
    double _ancho_texto_dialogo();
    void _act_narrador(double dt);
    void _empezar_narracion(Narracion n);
    double _ancho_narrador();
    bool _narrador_oculto();

    // ---- hud_pausa.cpp ----
    bool _puede_abrir_pausa();
    void _act_pausa(double dt);
    void _elegir(int i);
    void _toque_pausa(eng::Vec2 p);
    void _foco_perdido();

    // ---- hud_avisos.cpp ----
    void _act_barra(double dt);
    void _act_aviso(double dt);
    void _act_cine(double dt);
    void _act_destello(double dt);
    void _act_tarjeta(double dt);
    void _act_vineta(double dt);
    void _act_banner(double dt);
    bool _banner_visible() const { return !banner_.estado.empty(); }
    // The sub-weapon's name waits while the dialogue box covers its place.
    bool _nombre_sub_tapado();

    std::array<eng::Node2D*, 11> lienzos_{};
    bool auto_ = false;
    double reloj_ = 0;
    Ui::Toques toques_;
    Ui::Cursor cursor_;
    bool saliendo_ = false;

    Panel panel_;
    eng::TexturePtr retrato_;
    std::map<int, Icono> iconos_;
    eng::Image img_items_;
    bool items_leida_ = false;

    Barra barra_;
    Aviso aviso_;
    Cine cine_;
    Destello destello_;
    Tarjeta tarjeta_;
    Vineta vineta_;
    Banner banner_;

    std::deque<Bloque> dlg_cola_;
    Bloque dlg_actual_;
    Dlg dlg_estado_ = Dlg::CERRADO;
    int dlg_ids_ = 0;
    std::string dlg_quien_;
    Ui::Maquina dlg_maq_;
    int dlg_lineas_caja_ = 2;
    double dlg_bloqueo_ = 0;
    double dlg_auto_t_ = 0;
    int dlg_cierre_ = 0;
    double dlg_opacidad_ = 0;

    // Narrations waiting, first in, first out: every narration the level fires is shown.
    std::deque<Narracion> narr_espera_;
    Narracion narr_;
    bool narr_corriendo_ = false;
    double narr_t_ = 0, narr_dur_ = 0;
    int narr_tam_ = 22;
    Ui::Maquina narr_maq_;
    double narr_opacidad_ = 0;

    Pausa pausa_;
};
