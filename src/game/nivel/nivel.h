// The level screen "nivel": plays one day's rooms in file order and is the one place where the
// world's actors meet. It owns the layers, the camera, the hero, the overlay, the background,
// the tile map and every object, enemy and boss of the current room, and decides who is hurt.
//
// One component, several files, one concern each:
//   nivel.cpp          set-up, layers, room building and clearing, marks, arena, the level
//                      clock (tic, waits, veil fades), component lookups, leaving the screen
//   nivel_combate.cpp  hits on both sides, hit-stop, shake, song meter, song attack, the
//                      projectile, hazard, enemy and loot factories, the view queries
//   nivel_sala.cpp     the physics step of the room: hazards, chapels and the checkpoint,
//                      exits, touch context, and the camera
//   nivel_jefe.cpp     the boss arena: entry, dialogues and close-ups, the boss watch, final
//                      blow, slow motion, victory, the day's end, mercy, glimpses
//   nivel_muerte.cpp   death, the fallback rebuild, and the level's own pause (Pausador)
//
// Ambushes, narrations with the opening and lessons, and the route run are pieces made from
// components of their own (nivel_vecinos.h); the level calls them at fixed points.
//
// Time: every timed sequence is a coroutine owned by the level that waits on `tic` (emitted at
// the end of every per-frame update) and gives up when the generation `_gen`, raised by every
// room build, has changed since it started.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "actores/componentes_actor.h"
#include "actores/jugador/jugador.h"
#include "actores/jugador/jugador_mundo.h"
#include "engine/core/camera2d.h"
#include "engine/core/canvas_layer.h"
#include "engine/core/lights.h"
#include "engine/core/node2d.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/util/rng.h"
#include "nivel/lector_nivel.h"
#include "nivel/mapa.h"
#include "nivel/nivel_vecinos.h"

class Pausador;
class Telon;

// ---- hit grades ----
struct Grado {
    double parada;  // hit-stop, s
    double fuerza;  // shake, px
    double tiempo;  // shake, s
    int vibra;      // vibration, ms
};
// The row of an origin: "machete" becomes "machete_fuerte" at damage 4 or more; an origin
// without a row takes "china".
const Grado& grado_de(std::string_view origen, int dmg);

// The strongest feel of one `golpear` call, folded by max over every enemy it hurt.
struct Sensacion {
    double parada = 0, fuerza = 0, tiempo = 0;
    int vibra = 0;
    void sumar(const Grado& g, bool mata, bool jefe);
    // What is finally applied: the hit-stop at most 0.12 s, the shake at least 0.05 s.
    double parada_final() const;
    double tiempo_final() const;
};

// Random loot from one uniform number u in [0, 1): "arepa", "fe", "fe_grande" or "" (none).
std::string botin_al_azar(double u, bool vida_baja);

// The screen data readers: `arranque` and `pelear` take true or exactly "1", "true", "si";
// `reintento` any plain truth ("0" is a truth, being a non-empty text).
bool dato_activo(const eng::Json& v);
bool dato_verdad(const eng::Json& v);

class Nivel : public eng::Node, public MundoJugador, public NivelMapa {
public:
    // ---- numbers of the room loop and the camera ----
    static constexpr int PRIORIDAD_FISICA = 50;
    static constexpr double CAM_ADELANTO = 56;
    static constexpr double CAM_ADELANTO_RITMO = 140;
    static constexpr int DANO_PUAS = 3;
    static constexpr float CAIDA_MARGEN = 40;
    static constexpr int MERCED_MUERTES = 2;
    static constexpr int MERCED_FASE2 = 4;
    static constexpr double DIALOGO_TOPE = 90.0;  // s of level clock before an auto run gives up
    static constexpr int CAPA_TELON = 60;
    static constexpr eng::Color COLOR_TELON{0.02f, 0.01f, 0.04f};

    Nivel();
    ~Nivel() override;

    // ---- members others read by name ----
    eng::Handle<Jugador> jugador;
    eng::Handle<Mapa> _mapa;
    eng::Handle<eng::Node> hud_nodo;    // the overlay's node (a CanvasLayer), or none
    eng::Handle<eng::Node> fondo_nodo;  // the background's node, or none
    eng::Handle<eng::Node2D> jefe_nodo; // the boss of a boss room, or none
    Jornada cfg{};
    std::string estado = "jugando";
    eng::Node2D* capa_objetos = nullptr;
    eng::Node2D* capa_actores = nullptr;
    eng::Node2D* capa_tiros = nullptr;
    eng::Node2D* capa_fx = nullptr;
    eng::Camera2D* camara = nullptr;
    eng::CanvasModulate* _ambiente = nullptr;
    lector_nivel::Sala _sala;
    std::vector<eng::Rect2> _salidas;

    // Emitted at the end of every per-frame update; the level clock of every sequence.
    eng::Signal<> tic;

    // The neighbours, or null.
    HudNivel* hud() const;
    FondoNivel* fondo() const;
    JefeNivel* jefe() const;
    PiezaEmboscadas* emboscadas() const { return emb_.get(); }
    PiezaRelatos* relatos() const { return rel_.get(); }
    PiezaRecorrido* recorrido() const { return rec_.get(); }

    // ---- MundoJugador / NivelMapa ----
    bool congelado() const override { return _congelado; }
    void sacudir(double fuerza = 3.0, double dur = 0.15) override;
    int golpear(eng::Rect2 rect, int dmg, int dir, ListaGolpes& ya, const std::string& origen = "machete") override;
    void copla_desatada(eng::Vec2 pos) override;
    void arma_usada(const std::string& origen, bool acerto = true) override;
    int vida_minima() const override;
    void jugador_murio() override;
    Mapa* mapa() const override { return _mapa.get(); }
    void soltar(eng::Vec2 pos, const std::string& que = "") override;
    std::optional<std::vector<eng::Vec2>> argollas_sala() const override { return _argollas; }
    std::optional<std::string> estado_juego() const override { return estado; }
    void aviso(const std::string& texto, double dur) override;

    // ---- combat and world services (nivel_combate.cpp) ----
    // `donde` is who asked (the boss's damage trace names it).
    bool herir_jugador(eng::Rect2 rect, int dmg, double desde_x,
                       std::source_location donde = std::source_location::current());
    void parar_golpe(double dur = 0.05);
    void sumar_copla(double n) override;
    void limpiar_tiros_enemigos();
    bool puede_disparar() override;
    eng::Node2D* disparar(const eng::Json& c) override;
    eng::Node2D* peligro(const eng::Json& c) override;
    eng::Node2D* crear_enemigo(const std::string& tipo, eng::Vec2 pos, const eng::Json& extra = eng::Json::object());
    std::vector<eng::Vec2> argollas() const { return _argollas; }
    eng::Rect2 camara_rect() const;
    bool en_pantalla(eng::Vec2 p, double margen = 48.0) const override;
    double _velocidad_base() const;
    // The hit feedback on the hero (also for spikes and falls).
    void _al_herir(int dmg, double desde_x);

    // ---- room loop (nivel_sala.cpp) ----
    void capilla_tocada(eng::Node2D* capilla);
    // Sets the checkpoint of this day and room; `de_capilla` false for other sources (an
    // ambush won), which never get the chapel's own healing and notice.
    void punto_control(eng::Vec2 pos, bool de_capilla = true);
    bool en_emboscada() const;
    eng::Json _emb() const;

    // ---- boss arena (nivel_jefe.cpp) ----
    void jefe_vencido();
    void enfocar_hablante(const std::string& quien);
    int muertes_contra_jefe() const;
    void leccion(const std::string& tipo);

    // ---- death and pause (nivel_muerte.cpp) ----
    bool puede_pausar() const { return estado == "jugando" || estado == "jefe"; }
    bool hud_lleva_pausa() const;
    void pausar(bool abrir);
    bool pausa_propia() const { return _pausa_propia; }

    // ---- the level clock, for the level's pieces too ----
    int gen() const { return _gen; }
    double dt_cuadro() const { return _dt; }
    // Waits s seconds of level clock (stretches in slow motion, stops while paused).
    eng::Task esperar(double s);
    // Waits ms of real time, tic by tic.
    eng::Task esperar_ms(double ms);
    // Moves the level veil to a target opacity over d seconds of level clock; gives up on a
    // room build that happens meanwhile.
    eng::Task fundir(double objetivo, double d);
    // Waits 0.05 s, then fades the veil out over d (unless a room build happened meanwhile).
    eng::Task abrir_telon(double d);
    double opacidad_telon() const;
    void poner_telon(double opacidad);
    // Slow motion: the time scale at base x factor for that many real seconds.
    eng::Task camara_lenta(double factor, double segundos);
    void iniciar(eng::Task t) { start(std::move(t)); }

    // ---- component lookups, cached by name for the life of the level (misses too) ----
    bool hay_componente(const std::string& nombre);
    std::unique_ptr<eng::Node> crear_componente(const std::string& nombre);
    FabricaObjetos* fabrica_objetos();
    // Makes a world object through the factory and adds it to the objects layer.
    eng::Node* crear_objeto(const std::string& tipo, eng::Vec2 pos, const eng::Json& datos = eng::Json::object());

    // ---- state the pieces and the tests read ----
    const std::vector<lector_nivel::Sala>& salas() const { return _salas; }
    bool es_jefe() const { return _es_jefe; }
    bool arranque() const { return _arranque; }
    bool pelear() const { return _pelear; }
    double t_sala() const { return _t_sala; }
    double t_jefe() const { return _t_jefe; }
    double zoom() const { return _zoom; }
    // Whether the victory close-up follows the boss's defeat (the boss and its gesture's frame).
    bool siguiendo_cierre() const { return _cierre; }
    // The greatest close-up zoom (2, else by quarters down to 1) at which a world rect fits the
    // view between the letterbox bars, looked at from 18 px below its middle.
    static double zoom_para(eng::Rect2 r);
    eng::Vec2 cam_centro() const { return _cam_centro; }
    float cam_y() const { return _cam_y; }
    double parada_restante() const { return _parada; }
    double sacudida_fuerza() const { return _sac_fuerza; }
    double sacudida_tiempo() const { return _sac_dur; }
    eng::Vec2 punto_inicio() const;
    int indice_jefe() const;
    // The arena rectangle around a boss position.
    eng::Rect2 arena_de(eng::Vec2 pos) const;
    void montar_sala(int indice) { _montar_sala(indice); }
    void pasar_sala();
    void terminar_jornada();
    void centrar_camara() { _cam_centrar(); }
    // Starts the room's music (the opening's scare does it late).
    void musica_sala() { _musica_sala(); }
    // The cinematic point of the camera (boss entry, close-ups).
    void cine(bool activo, eng::Vec2 punto = {});
    void set_zoom(double z) { _zoom = z; }

    // The key of a found relic: "j%02d_%s_%d_%d_%d".
    static std::string clave_secreto(int jornada, const std::string& letra, Celda c, int sala);

protected:
    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _physics_process(double dt) override;

private:
    friend class Pausador;

    // ---- nivel.cpp ----
    void _crear_nodos();
    void _crear_piezas();
    void _sin_niveles();
    void _montar_sala(int indice);
    void _limpiar_sala();
    void _vaciar(eng::Node* capa, const eng::Node* salvo = nullptr);
    void _crear_fondo();
    void _crear_objetos();
    void _crear_enemigos();
    void _crear_jefe();
    void _musica_sala();
    eng::Node2D* _anadir_a(eng::Node2D* capa, std::unique_ptr<eng::Node> n);
    eng::Node* add_child_node_ret(std::unique_ptr<eng::Node> n);
    void _avanzar_ambiente(double delta);
    void _fundir_ambiente(eng::Color hacia, double dur, bool real);

    // ---- nivel_combate.cpp ----
    eng::Node2D* _crear_en_tiros(const char* componente, const eng::Json& c);
    eng::Task _restaurar_musica(int g);

    // ---- nivel_sala.cpp ----
    void _peligros();
    void _caida();
    void _capillas();
    void _salidas_paso();
    void _tactil();
    eng::Task _pasar_sala();
    eng::Vec2 _vista() const;
    eng::Vec2 _cam_limitar(eng::Vec2 c) const;
    void _cam_centrar();
    void _cam_actualizar(double dt);

    // ---- nivel_jefe.cpp ----
    eng::Task _entrada_jefe();
    eng::Task _dialogo(eng::Json lineas);
    void _cerrar_dialogo();
    eng::Task _gesto_hablante();
    void _vigilar_jefe();
    void _golpe_final();
    eng::Task _golpe_final_cerca(int g);
    // One step of the close-up that follows the defeat: the point and the zoom move toward the
    // boss's frame (at once when asked).
    void _seguir_cierre(double dt, bool de_golpe);
    eng::Task _victoria();
    void _merced_inicio();
    void _merced_fase2();
    void _arepa_merced(eng::Vec2 pos);
    void _revisar_aparicion();
    eng::Task _cascos(int g);
    void _musica_jefe(bool desde_cero);
    std::string _cancion_jefe() const;
    double _atenuacion_normal() const;

    // ---- nivel_muerte.cpp ----
    eng::Task _secuencia_muerte();

    // ---- rooms ----
    std::vector<lector_nivel::Sala> _salas;
    bool _es_jefe = false;
    bool _oscuro = false;
    int _gen = 0;
    double _dt = 0;
    std::vector<eng::Vec2> _argollas;
    std::vector<eng::Vec2> _capillas_pts;
    float _suelo_arena = 0;
    double _t_sala = 0;
    double _t_jefe = 0;
    float _mitad_x = 0;
    bool _arranque = false;
    bool _pelear = false;
    bool _sin_salas = false;

    // ---- combat ----
    bool _congelado = false;
    double _parada = 0;
    double _sac_fuerza = 0, _sac_dur = 0, _sac_t = 0;
    eng::Rng _azar{0x6e6976656cull};

    // ---- camera ----
    eng::Vec2 _cam_centro;
    double _cam_adelanto = 0;
    float _cam_y = 0;
    float _cam_ref_y = 0;
    bool _cine_on = false;
    eng::Vec2 _cine_punto;
    double _cine_mezcla = 0;
    bool _dlg_plano = false;
    double _emb_mezcla = 0;
    eng::Vec2 _emb_punto;
    double _zoom = 1;
    bool _cierre = false;

    // ---- touch ----
    int _tactil_visible = -1;
    int _tactil_contexto = -1;

    // ---- arena ----
    bool _dialogo_abierto = false;
    bool _victoria_en_curso = false;
    bool _merced2_hecha = false;
    bool _aparicion_hecha = false;

    // ---- ambient tint fades (the boss entry on the level clock, the death on real time) ----
    struct FundidoAmbiente {
        bool activo = false;
        bool real = false;
        eng::Color desde, hacia;
        double dur = 0, t = 0;
        uint64_t inicio_ms = 0;
    } _amb;

    // ---- pause ----
    bool _pausa_propia = false;

    // ---- owned parts ----
    Telon* telon_ = nullptr;
    Pausador* pausador_ = nullptr;
    eng::Handle<PiezaEmboscadas> emb_;
    eng::Handle<PiezaRelatos> rel_;
    eng::Handle<PiezaRecorrido> rec_;
    std::map<std::string, bool> cache_;
    std::unique_ptr<eng::Node> fabrica_;  // the objects factory, kept outside the tree
    bool fabrica_buscada_ = false;
};

// The level's veil: a full-screen rectangle of variable opacity, and the "PAUSA" label.
class Telon : public eng::Node2D {
public:
    Telon() : eng::Node2D("telon") {}
    double opacidad = 0;
    bool pausa = false;
    void _draw(eng::Canvas& c) override;
};

// Runs while the tree is paused and opens or closes the level's own pause on "pausa", when the
// overlay has no pause of its own. After each toggle it ignores the action for 8 frames.
class Pausador : public eng::Node {
public:
    static constexpr int REBOTE = 8;
    Pausador() : eng::Node("pausador") {}
    int rebote = 0;

protected:
    void _ready() override { set_process_mode(eng::ProcessMode::Always); }
    void _process(double delta) override;
};
