// The automatic player "piloto": plays the whole game by itself for testing. The root node
// makes it under "--piloto", before the first screen, as its child. It walks the title menu
// and the story screens, reads dialogue at a person's pace, plays the rooms by pressing the
// same input actions a player presses, logs what happens on stdout ("PILOTO ..." lines), and
// ends the process with exit code 0 when the milestone named by "--piloto_hasta=" comes.
//
// It reads the other components only through its reading helpers (lectura.h) and acts on the
// game only through the input actions: nothing in the game calls it, and it changes nothing.
//
// One component, several files, one concern each:
//   piloto.cpp            start-up, switches, targets and the end, the two passes, pressing
//                         actions and menu taps
//   piloto_pantallas.cpp  the screens outside the rooms: title, dialogues, legends, story
//                         screens, game over; the reading rule
//   piloto_registro.cpp   the counters, the room observer, hit crediting, causes of hurts,
//                         traces
//   piloto_nivel.cpp      the level tick: one behaviour per physics step, in priority order;
//                         the heading, food and candles, the watch on progress
//   piloto_mover.cpp      the mover: the wished direction turned into walks, jumps, hops,
//                         dashes over spikes, machete strokes at blocks and ring pulls
//   piloto_pelea.cpp      the target, the weapons against it, the song, the final verses,
//                         the ledge climb and the walk down
//   piloto_guia.cpp       following the route planner's path toward a far exit
//   piloto_rescate.cpp    stalls, rescues, detours and fights given up
// The movement model (modelo.h) and the route planner (ruta.h) are plain classes of their own.
//
// Both passes run first in every frame and every physics step (priority -100), in every pause
// state, so a press made in a step is "just pressed" for the hero in that same step, and a
// menu tap made in a frame is seen by the screen in that frame (and released in the next).
#pragma once

#include <array>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/math/vec2.h"
#include "engine/util/json.h"
#include "nivel/mapa.h"
#include "piloto/modelo.h"
#include "piloto/ruta.h"
#include "piloto/terreno.h"

class Nivel;
class Jugador;
class Main;

namespace piloto {

// The play actions wanted in one physics step, in the order they were added.
class Deseo {
public:
    void poner(std::string_view a);
    void quitar(std::string_view a);
    bool tiene(std::string_view a) const;
    bool vacio() const { return lista_.empty(); }
    const std::vector<std::string>& lista() const { return lista_; }
    void limpiar() { lista_.clear(); }

private:
    std::vector<std::string> lista_;
};

// "--piloto_hasta=": the text between the first "=" and the next one, trimmed; the last such
// argument wins; empty when there is none.
std::string leer_hasta(const std::vector<std::string>& argumentos);
// Whether an argument list holds this flag exactly.
bool tiene_bandera(const std::vector<std::string>& argumentos, std::string_view bandera);

// The target "sala:<room>" names this room, by its name or its index written in decimal.
bool meta_sala(std::string_view hasta, std::string_view nombre, int indice);
// The target "jornada:<n>" names this day, written in decimal without leading zeros.
bool meta_jornada(std::string_view hasta, int jornada);

}  // namespace piloto

class Piloto : public eng::Node {
public:
    // The ten play actions held by the automatic player, in this order.
    static constexpr std::array<std::string_view, 10> ACCIONES{
        "izq", "der", "arriba", "abajo", "salto", "ataque", "latigo", "sub", "quite", "copla"};
    static constexpr int PRIORIDAD = -100;
    static constexpr double INF = std::numeric_limits<double>::infinity();
    static constexpr double LEER_CPS = 15.0;      // reading speed, characters per second
    static constexpr double SILENCIO_LEIDO = 0.5;  // s of voice silence after which a line is read
    static constexpr double LEER_MAX = 30.0;       // s after which a line counts as read anyway
    static constexpr double ESPERA_TOQUE = 0.4;    // s after a menu tap before the next decision
    static constexpr double ESPERA_LINEA = 1.5;    // s after a line tap
    static constexpr double ESPERA_REINTENTO = 2.0;
    static constexpr double TITULO_ESPERA = 1.2;   // s on the title (and game over) before tapping
    static constexpr double COLECCION_ESPERA = 3.0;  // s on the travel map or the codex
    static constexpr double LEYENDA_TOPE = 150.0;    // s on one legend before leaving it
    static constexpr int LEYENDA_CARACTERES_MAX = 120;
    static constexpr double LEYENDA_MIN = 1.5, VERSO_MIN = 2.5, FINAL_MIN = 1.0;
    static constexpr double FINAL_COPLA_MARGEN = 1.5;
    static constexpr int VERSO_EXTRA = 40;         // characters added to a verse screen's phrase
    // Room observer.
    static constexpr double EMB_AVISO = 15.0;      // s between reports of a running ambush
    static constexpr double ACIERTO_VENTANA = 1.2;  // s after a weapon mark that a hit counts
    static constexpr double CAUSA_RADIO = 90.0;     // px around the hero's centre for a hurt's cause

    Piloto();
    ~Piloto() override;

    // ---- public members ----
    std::string hasta;        // the target milestone
    double t = 0.0;           // the sum of all physics steps since creation (paused or not)
    bool terminado = false;   // set once at the end; both passes do nothing after it

    // The play actions applied in the last physics step, in the order they were wanted.
    std::vector<std::string> deseadas;

    // Where the lines go (stdout; tests capture them).
    std::function<void(const std::string&)> salida;

    // ---- the counters of the summary ----
    std::map<std::string, int> usos;      // "machete", "latigo", "china", "bendita", "quite", ...
    std::map<std::string, int> aciertos;  // "machete", "latigo", "china"
    int combos = 0;
    int muertes = 0, heridas = 0, curas = 0;

    // ---- operations (public for the tests; nothing in the game calls them) ----
    void _al_cambiar_pantalla(const std::string& nombre);
    void _terminar();
    void _aplicar(const piloto::Deseo& desea);
    bool _puede_tocar(std::string_view a) const;
    void _ui(const std::string& a);
    bool _leido(const std::string& clave, double caracteres, double minimo = 1.0);
    void _tocar_linea();
    void _hito(const std::string& texto);
    void _marcar_arma(const std::string& arma);
    void _contar(const std::string& uso) { ++usos[uso]; }
    // The summary lines, as _terminar prints them.
    std::string linea_armas() const;
    std::string linea_resumen() const;

    // The physics step and the frame pass (the tree calls them; tests may too).
    void paso_fisico(double dt);
    void paso_cuadro(double dt);

    // ---- switches, read at start-up ----
    bool _traza = false;
    bool _sin_jalon_jefe = false;
    bool _morir = false;
    bool _reloj_forzado = false;
    bool _traza_sala = false;  // EVARISTEO_TRAZA_PILOTO set

    // ---- input state ----
    std::map<std::string, bool> _pulsadas;
    std::vector<std::string> _ui_pulsadas;
    double _ui_espera = 0.0;
    bool _ok_fisica = false;

    // ---- reading state ----
    double _silencio = 0.0;
    std::string _pant;
    double _pant_t = 0.0;
    std::string _linea;
    double _linea_t = 0.0;
    std::string _pant_previa;
    bool _vio_creditos = false;
    bool _reliquia_vista = false;
    int _ficha_hoja = -2;

    // ---- room observer ----
    uint64_t _nivel_id = 0;
    std::string _sala_id;
    bool _sala_vista = false;  // a room was entered since the level node changed
    int _hp_antes = -1;
    bool _muerto_visto = false;
    bool _en_emb = false;
    bool _jefe_visto = false;
    double _emb_t = 0.0;
    double _emb_aviso = EMB_AVISO;

    // ---- hit crediting ----
    std::map<uint64_t, int> _hp;  // enemy id -> health last seen (0 once dead)
    std::string _ultima_arma;
    double _ultima_arma_t = 0.0;
    bool _acierto_dado = false;
    std::string _atq_previo;

    // ---- the level tick (piloto_nivel.cpp) ----
    static constexpr double BOTIN_VIDA = 0.6;      // share of the health maximum that sends him to food
    static constexpr double BOTIN_DY = 48, BOTIN_DX = 220, BOTIN_DX_PELEA = 70;
    static constexpr double BOTIN_PACIENCIA = 4.0;  // s to reach a pick-up before giving it up
    static constexpr int VELA_INTENTOS = 5;
    static constexpr double VELA_LEJOS = 150;
    static constexpr double AVANCE_MIN = 8;  // px of progress that count against a stall

    void _nivel(Nivel* niv, double dt, piloto::Deseo& desea);
    bool _hitos_nivel(Nivel* niv, Jugador* j, double dt);
    void _contar_aciertos(Nivel* niv, Jugador* j);
    std::string _quien_hiere(Nivel* niv, const Jugador* j) const;
    void _al_entrar_sala();
    int _rumbo(Nivel* niv, const Jugador* j);
    double _botin_de_vida(Nivel* niv, const Jugador* j, bool peleando);
    void _romper_velas(const Jugador* j, int ir, piloto::Deseo& desea);
    bool _quite_listo(const Jugador* j) const;
    void _leer_plataformas(Nivel* niv);
    void _traza_nivel(const Jugador* j, const eng::Node* obj);

    // ---- the mover (piloto_mover.cpp) ----
    static constexpr double JALON_ALCANCE = 170, JALON_MIN = 30;
    static constexpr double JALON_AVISO = 184;  // px within which a whip press would pull
    static constexpr double SALTO_RECIENTE = 0.1;
    static constexpr double SIN_SALTO_TRAS_JALON = 0.12;
    static constexpr double JALON_ENTRE = 0.2;  // s between two pull presses at least
    static constexpr double ABAJO_LATIGO = 0.2;

    void _mover(Nivel* niv, const Jugador* j, int ir, piloto::Deseo& desea);
    void _mover_aire(const Jugador* j, int ir, piloto::Deseo& desea);
    void _mover_suelo(Nivel* niv, const Jugador* j, int ir, piloto::Deseo& desea);
    bool _plan_esquiva(const Jugador* j, piloto::Deseo& desea);
    std::vector<eng::Vec2> _argollas(Nivel* niv) const;
    // The rings a pull may take now; `sin_veto` ignores "--piloto_sin_jalon_jefe" (a whip
    // stroke near a ring pulls whether or not the run may pull in boss fights).
    std::vector<eng::Vec2> _argollas_libres(const Jugador* j, double alcance = JALON_ALCANCE, bool sin_veto = false) const;
    bool _hay_argolla(const Jugador* j) const;
    std::optional<eng::Vec2> _argolla_mas_cerca(const Jugador* j) const;
    std::optional<eng::Vec2> _argolla_para_cruzar(const Jugador* j, int ir) const;
    bool _argolla_delante(const Jugador* j, int ir) const;
    bool _pulsar_jalon(const Jugador* j, eng::Vec2 argolla, const std::string& por, piloto::Deseo& desea);
    bool _latigazo(const Jugador* j, int hacia, bool arriba, piloto::Deseo& desea);
    bool _puede_brincar(const Jugador* j) const;
    void _brincar(int ir, piloto::Deseo& desea);
    bool _brinco_tras_jalon(const Jugador* j, int ir, piloto::Deseo& desea);
    bool _espinas_delante(eng::Vec2 p, int ir) const;
    void _saltar(piloto::Deseo& desea);
    void _fijar_plan(const std::string& plan, int dir);
    static void _dir(piloto::Deseo& desea, int d);

    // ---- fighting (piloto_pelea.cpp) ----
    static constexpr double OBJ_DY = 220;      // px from the hero's centre: no farther target
    static constexpr double OBJ_LEJOS = 280;   // px of gap beyond which only ambush members count
    static constexpr double OBJ_BAJO = 48;     // px below the feet a walker may reach and count
    static constexpr double OBJ_TOPE = 300;    // score above which a non-member is no target
    static constexpr double ESCOLTA_CERCA = 110, ESCOLTA_DY = 90;  // a boss's helper at hand
    static constexpr double JEFE_ACERCA = 40;  // px/s of a touching boss's approach to back off
    static constexpr double AVISO_SIN = 0.5;   // s of warning of a type that declares none
    static constexpr double ATQ_DURA = 0.26, ENCADENA = 0.6;  // a stroke, and the share before a chain
    static constexpr double CARGA_BENDITA = 0.62;  // s "sub" is held for a blessed stone
    static constexpr double COPLA_ENTRE = 1.5, COPLA_RADIO = 200, COPLA_JEFE = 220;
    static constexpr double VERSO_OK_ENTRE = 1.2;  // s between two taps of the final verses
    static constexpr double TREPA_MIN = 92, TREPA_MAX = 140;  // px: a ledge only a double jump reaches
    static constexpr double TREPA_ESPERA = 3.0;     // s the enemy stays up there before the climb
    static constexpr double TREPA_MISMO_ALTO = 8;   // px the ledge may move and still be the same
    static constexpr double TREPA_CAMINO = 8.0;     // s of approach before giving the climb up
    static constexpr double BAJAR_SIM = 1.5;        // s of walk foreseen when walking down

    // What a target's box is to the hero standing at his feet.
    struct Medida {
        int lado = 1;        // +1 when the box's centre is at or right of the feet
        double borde = 0;    // px from the feet to the box's near edge
        double hueco = 0;    // the same less 7 px (the hero's half width), not below 0
        bool cabeza = false; // overlaps 4 to 56 px above the feet
        bool latigo = false; // overlaps 28 to 46 px above the feet
    };
    static Medida medir(eng::Vec2 pies, const eng::Rect2& caja);
    // The slingshot's aim keys toward a point: none, "arriba" and the side (45 degrees), or
    // "arriba" alone (straight up).
    static std::vector<std::string> apunte_china(eng::Vec2 pies, int lado, eng::Vec2 blanco);
    static bool _volador(const eng::Node* e);
    static bool _invulnerable(const eng::Node* e);

    const eng::Node* _objetivo(Nivel* niv, const Jugador* j, bool emb, bool es_jefe);
    int _pelear(Nivel* niv, const Jugador* j, const eng::Node* e, piloto::Deseo& desea);
    bool _acercarse(const eng::Node* e) const;
    std::optional<double> _aviso_resta(const eng::Node* e);
    void _seguir_carga(double dt, piloto::Deseo& desea);
    bool _cantar_copla(Nivel* niv, const Jugador* j, bool emb, bool es_jefe, piloto::Deseo& desea);
    bool _copla_final(Nivel* niv);
    bool _trepar(const Jugador* j, const Mapa* m, const eng::Node* e, double dt, piloto::Deseo& desea);
    bool _bajar(const Jugador* j, const Mapa* m, const eng::Node* e, piloto::Deseo& desea);
    static int _canto_cercano(const Mapa* m, eng::Vec2 p);

    std::vector<std::string> _apunte_guardado;  // the aim kept while a blessed stone charges
    double _jefe_px = 0.0, _jefe_pt = 0.0;      // a touching boss's last x and its time
    double _copla_ult = -10.0;
    int _verso_visto = -1;
    double _verso_ok_t = -10.0;
    std::map<std::string, double> _aviso_k;     // warning time by enemy type, read once
    // the ledge climb
    uint64_t _trepa_obj = 0;
    eng::Handle<eng::Node> _trepa_nodo;
    int _trepa_hp = -1;
    double _trepa_techo = INF;  // the ledge's top when the still clock started
    double _trepa_quieto = 0.0;
    int _trepa_fase = 0;        // 0 approach, 1 first jump, 2 double jump, 3 rise and step on
    double _trepa_t = 0.0;
    int _trepa_lado = 0;
    double _trepa_px = INF;
    double _trepa_atasco = 0.0;
    int _trepa_fallos = 0;
    double _trepa_camino = 0.0;
    double _trepa_min = 0.0;
    std::map<uint64_t, double> _trepa_veto;
    int _bajar_dir = 0;

    // ---- the route planner's follower (piloto_guia.cpp) ----
    static constexpr double GUIA_REFRESCO = 0.25;
    static constexpr double LEJOS_ALTO = 128;  // px above or below that make an exit far

    bool _seguir_guia(Nivel* niv, const Jugador* j, piloto::Deseo& desea);
    bool _salida_lejos_en_alto(Nivel* niv, const Jugador* j) const;

    // ---- stalls and rescues (piloto_rescate.cpp) ----
    static constexpr double SIN_AVANCE = 6.0;
    static constexpr double DESVIO = 12.0;
    static constexpr double PELEA_SIN_AVANCE = 2.0;
    static constexpr double OLVIDO = 20.0;
    static constexpr double MISMO_SITIO = 40;

    void _empezar_rescate(const Jugador* j);
    void _rescatar(Nivel* niv, const Jugador* j, double dt, piloto::Deseo& desea);
    bool _vigilar_pelea(const Jugador* j, const eng::Node* obj, bool emb, bool es_jefe, double dt);

    // ---- dodging (piloto_esquiva.cpp) ----
    static constexpr double QUITE_JEFE = 92;  // px: the farthest a charge is dashed through
    static constexpr double JALON_JEFE_MIN = 120, JALON_JEFE_MAX = 300;  // px: a charge dodged by a ring
    static constexpr std::array<std::string_view, 3> SALTAN{"hachador", "juanmachete", "enano"};
    static constexpr double SALTO_JEFE = 40;   // px in one tick: the boss teleported
    static constexpr double CARGA_VEL = 245;   // px/s: a boss without charge flags charging
    static constexpr double ALIENTO_VEL = 704 / 2.4;  // px/s of the Devil's breath front (a 720 px arena)

    void _medir_jefe(Nivel* niv, double dt);
    // The boss dodge's direction (-1, 0, +1), or nothing to dodge.
    std::optional<int> _esquivar_jefe(Nivel* niv, const Jugador* j, const eng::Node* e, piloto::Deseo& desea);
    std::optional<int> _jefe_cae(const Jugador* j, const eng::Node* e, piloto::Deseo& desea);
    bool _jefe_urge(const Jugador* j, const eng::Node* e) const;
    bool _doble_salto_esquiva(const Jugador* j, piloto::Deseo& desea);
    std::optional<eng::Vec2> _argolla_esquiva(Nivel* niv, const Jugador* j, double cx, double llega, double alto);
    bool _china_aire(const Jugador* j, const eng::Node* e, piloto::Deseo& desea);
    bool _esquivar(Nivel* niv, const Jugador* j, piloto::Deseo& desea);
    bool _pilares(Nivel* niv, const Jugador* j, piloto::Deseo& desea);
    bool _toro(Nivel* niv, const Jugador* j, piloto::Deseo& desea);
    bool _onda_de_suelo(const Jugador* j, piloto::Deseo& desea);
    bool _onda_cerca(const Jugador* j, double d) const;
    bool _aliento(Nivel* niv, const Jugador* j, piloto::Deseo& desea);
    bool _sombra_embestida(Nivel* niv, const Jugador* j, piloto::Deseo& desea);
    // The boss while the level is in its boss state, alive and not intangible; else null.
    const eng::Node* _jefe_actual(Nivel* niv) const;
    // Presses the dash toward d (the physics pass keeps that direction) and counts it.
    void _quitar_hacia(int d, piloto::Deseo& desea);

    double _jefe_vx = 0.0;       // the boss's measured speed, px/s
    double _jefe_x0 = INF;       // its box centre's x in the last tick
    uint64_t _jefe_id = 0;
    bool _debe_golpe = false;    // a ring dodge owes a hit before the next one
    int _golpes_previos = 0;
    bool _doble_pend = false;
    int _doble_dir = 0;
    eng::Rect2 _sombra_r;
    double _sombra_hasta = -10.0;
    // The slingshot's stones and the last one's time (shared with the fighting).
    int _chinas = 0;
    double _china_t = -10.0;

    // ---- the model and the level state (the room's part restarts at every room entry) ----
    piloto::Modelo _modelo;
    piloto::TerrenoMapa _terreno;
    piloto::CacheJalones _jal_cache;
    eng::Handle<Mapa> _mapa;
    eng::Handle<Nivel> _niv;
    bool _en_jefe = false;
    double _esquive_t = 0.0;
    double _carga_t = -1.0;
    int _dir_meta = 1;
    double _meta_x = INF;   // the goal's x, infinity for none
    double _mejor = -INF;   // the best progress seen in this room
    double _sin_avance = 0.0;
    Celda _guia_celda{-99, -99};
    std::set<Celda> _guia_vistas;  // cells stood in while following the guide since the last stall
    uint64_t _botin_id = 0;
    double _botin_desde = 0.0;
    std::set<uint64_t> _botin_vetados;
    std::map<uint64_t, int> _velas;
    // mover
    bool _salto_activo = false;
    double _salto_t = -10.0;
    double _suelo_y = 0.0;
    std::string _plan;
    int _plan_dir = 0;
    double _plan_t = 0.0;
    double _plan_brinco = INF;
    bool _plan_jalon = false;
    bool _brinco_guia = false;
    bool _aire_jalon = false;
    bool _esperando = false;
    double _jalon_pt = -10.0;
    std::optional<std::array<bool, 4>> _fijas;  // "izq", "der", "arriba", "abajo" at the last whip press
    double _abajo_hasta = -10.0;
    int _dir_quite = 0;  // the dash direction chosen in this tick
    // guide
    std::vector<Celda> _guia_camino;
    double _guia_t = -10.0;
    std::map<Celda, piloto::PasoJalon> _guia_jalon;
    // rescues
    std::string _rescate;
    double _rescate_t = 0.0;
    int _rescates = 0;
    double _rescate_x = INF;
    int _rescates_aqui = 0;
    int _desvio_dir = 0;
    double _desvio_hasta = -10.0;
    std::map<uint64_t, double> _olvidados;
    uint64_t _pelea_id = 0;
    int _pelea_hp = 0;
    double _pelea_mejor = 0.0;
    double _pelea_sin = 0.0;

protected:
    void _enter_tree() override;
    void _ready() override;
    void _process(double delta) override;
    void _physics_process(double delta) override;

private:
    // ---- piloto_pantallas.cpp ----
    void _pantalla(const std::string& nombre, eng::Node* p);
    void _regla_titulo(eng::Node* p);
    void _regla_dialogo(eng::Node* p);
    void _regla_leyenda(eng::Node* p);
    void _regla_historia(const std::string& nombre, eng::Node* p);

    void _leer_argumentos(const std::vector<std::string>& args);
    std::vector<std::string> _argumentos() const;
    bool _terminar_si(bool meta);
    void _traza_teclas(const piloto::Deseo& desea);

    bool _conectado = false;
};
