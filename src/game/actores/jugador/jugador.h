// The hero, Evaristeo: one kinematic body with slide-and-collide movement that the level creates
// once per level screen and keeps across its rooms.
//
// He reads the input actions through short buffers, runs and jumps by a platformer's grace
// rules (coyote time, jump buffer, variable jump height, corner correction, drop-through
// platforms, an air jump and a glide once those abilities are won), fights with the machete,
// lashes with the whip and pulls himself along rings with it, throws his sub-weapons and shoots
// the slingshot, dashes, sings, takes damage, falls into the void and dies, and draws himself.
//
// One component, several files, one concern each:
//   jugador.cpp             body, inputs, the order of one step, timers, landing, safe ground
//   jugador_movimiento.cpp  the normal step: run, jump, air jump, glide, drop-through, corners
//   jugador_machete.cpp     the machete combo, the upward cut and the downward stab
//   jugador_latigo.cpp      the whip strike: reach, hit box, stun and push
//   jugador_jalon.cpp       the ring pull: the choice of ring, the pull, its end and its cut
//   jugador_china.cpp       the sub-weapons, the slingshot, its charge and its touch aiming
//   jugador_quite.cpp       the dash and the song attack
//   jugador_dano.cpp        damage, the inert step, the fall into the void, death, healing
//   jugador_dibujo.cpp      the animation table and choice, the hand pose, the drawing layers
//
// Time rule: a threshold that is a multiple of the 1/60 s step is reached within eng::TIME_EPS
// (eng::time_reached for clocks that count up; countdowns snap to 0 once within TIME_EPS of
// it), so a 0.1 s timer lasts exactly six steps however the deltas were summed.
//
// He reaches the world only through `nivel` (a MundoJugador, jugador_mundo.h), G, Snd and Fx.
// Positions are world pixels: the layer that holds him stands at the world origin.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "actores/jugador/jugador_mundo.h"
#include "actores/objetos/objetos.h"
#include "ui/anim.h"
#include "ui/tactil.h"
#include "engine/core/node2d.h"
#include "engine/math/color.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics_types.h"
#include "engine/util/rng.h"

namespace eng {
class Canvas;
class Image;
class PhysicsWorld;
}  // namespace eng
class Mapa;
struct Celda;
struct Tira;

// What the hero is doing; others read it (bosses, the level's lessons).
enum class Modo { normal, dano, quite, jalon, copla, muerto };
const char* nombre_modo(Modo m);

// The buffered actions and their windows in seconds.
enum class Bufer { salto, ataque, quite, sub, latigo, copla, cambiar };
struct VentanaBufer {
    Bufer accion;
    std::string_view nombre;  // the input action
    double ventana;
};
inline constexpr std::array<VentanaBufer, 7> BUFERES{{
    {Bufer::salto, "salto", 0.12},
    {Bufer::ataque, "ataque", 0.12},
    {Bufer::quite, "quite", 0.2},
    {Bufer::sub, "sub", 0.3},
    {Bufer::latigo, "latigo", 0.12},
    {Bufer::copla, "copla", 0.1},
    {Bufer::cambiar, "cambiar", 0.1},
}};

// One machete attack. Hit boxes are relative to the feet for a hero facing right; times are
// seconds from the start of the attack; the hit window includes both ends.
struct Ataque {
    std::string_view nombre;
    double dur;
    int dmg;
    double ini, fin;
    eng::Rect2 caja;
    std::string_view arco;  // slash shape
    double tono;            // sound pitch
};
inline constexpr std::array<Ataque, 5> ATAQUES{{
    {"atq1", 0.26, 2, 0.06, 0.17, {4, -50, 52, 44}, "h", 1.0},
    {"atq2", 0.26, 2, 0.06, 0.17, {4, -62, 54, 56}, "diag", 1.1},
    {"atq3", 0.36, 4, 0.1, 0.24, {0, -70, 60, 72}, "vert", 0.82},
    {"arriba", 0.28, 2, 0.06, 0.19, {-22, -92, 44, 56}, "arriba", 1.2},
    {"abajo", 0.6, 2, 0.0, 0.6, {-14, -16, 28, 40}, "abajo", 0.9},
}};
// The row of an attack name, or null (the whip and the throws have none).
const Ataque* ataque_de(std::string_view nombre);

// The hero's animation table, before the substitutions for missing strips.
const TablaAnim& ANIMS();

// The hand point of the rope strip relative to the feet, from the first frame's topmost row of
// opaque pixels. A frame size larger than the image makes the whole image the frame (as the
// animation node shows it), so no pixel outside the image is read.
eng::Vec2 medir_mano_pose(const eng::Image& img, int fw, int fh);
// The same for a strip record: (0, -57) without an image, (0, -(fh - 3)) without its pixels.
eng::Vec2 mano_de_tira(const Tira& t);

// The strike shape of a slingshot shot by its aim: where the stone leaves from (relative to the
// feet), the pose and its fixed frame, and the side the hero turns to.
struct GeometriaChina {
    eng::Vec2 origen;
    std::string_view pose;
    int cuadro;
    int lado;
};

class Jugador : public eng::Node2D, public HeroeTactil, public LatigoArgollas {
public:
    // ---- movement; the automatic player's model reads these by name ----
    static constexpr double VEL = 150;            // px/s, run speed
    static constexpr double ACEL_SUELO = 1600;    // px/s², ground acceleration
    static constexpr double ACEL_AIRE = 1100;     // px/s², air acceleration and air slowing
    static constexpr double FRENO_SUELO = 2200;   // px/s², ground braking
    static constexpr double ARRASTRE_AIRE = 240;  // px/s², decay of an air speed above VEL
    static constexpr double V_SALTO = -400;       // px/s, ground jump
    static constexpr double GRAVEDAD = 980;       // px/s²
    static constexpr double CAIDA_MAX = 560;      // px/s, fall speed cap
    static constexpr double V_DOBLE = -350;       // px/s, spur double jump
    static constexpr double QUITE_DUR = 0.2;      // s, dash time
    // ---- movement, the hero's own ----
    static constexpr double V_CORTE = -140;            // px/s left after an early jump release
    static constexpr double T_COYOTE = 0.1;            // s of jump grace after leaving the floor
    static constexpr double V_BRINCO = -350;           // px/s, hop after a ring pull
    static constexpr double BRINCO_SIN_CORTE = 0.1;    // s after an air jump a release cuts nothing
    static constexpr double BRINCO_TECHO = 0.15;       // s after a hop a ceiling bump returns it
    static constexpr double T_BAJAR = 0.25;            // s one-way platforms are ignored
    static constexpr double CAIDA_PLANEO = 80;         // px/s, glide fall speed
    static constexpr double PLANEO_FRENO = 1400;       // px/s², braking toward the glide speed
    static constexpr double PLANEO_MAX = 1.2;          // s of glide per airtime
    static constexpr double VEL_CINE = 80;             // px/s, scripted walk
    static constexpr double T_CINE_MAX = 2.5;          // s, scripted walk time limit
    static constexpr double CINE_LLEGADA = 2;          // px, scripted walk arrival
    static constexpr double CINE_CHEQUEO = 0.3;        // s between stuck checks
    static constexpr double CINE_ATASCO = 3;           // px, less than this per check is stuck
    static constexpr double V_BAJADA = 70;             // px/s down at least after a drop-through
    static constexpr double NORMAL_SUELO = 0.6;        // a floor contact's normal points up more
    static constexpr int ESQUINA_MAX = 5;              // px tried sideways by corner correction
    // Landing grades by the fall speed: above these, the effect of the row.
    static constexpr double CAIDA_FUERTE = 480, CAIDA_MEDIA = 300, CAIDA_LEVE = 170;
    static constexpr eng::Vec2 APLASTE{1.22f, 0.8f};
    static constexpr double APLASTE_DUR = 0.1;
    static constexpr eng::Vec2 ESTIRON{0.82f, 1.18f};
    static constexpr double ESTIRON_DUR = 0.12;
    // Run dust.
    static constexpr double POLVO_VUELTA = 90, POLVO_CARRERA = 120, POLVO_CADA = 0.22, POLVO_ATRAS = 6;

    // ---- machete ----
    static constexpr double AVANCE_GOLPE = 60;   // px/s, lunge of the step attacks
    static constexpr double T_ENCADENAR = 0.25;  // s, combo window after "atq1" or "atq2"
    static constexpr double COLA_DESDE = 0.6;    // share of a step attack after which a press queues
    static constexpr double ABAJO_MIN = 200;     // px/s down at least during the stab
    static constexpr double ABAJO_SUELO = 0.05;  // s after which the stab ends on the floor
    static constexpr double V_REBOTE = -300;     // px/s, pogo bounce

    // ---- whip ----
    static constexpr double LATIGO_DUR = 0.34;                 // s, a strike
    static constexpr double LATIGO_INI = 0.1, LATIGO_FIN = 0.2; // s, active window, both ends in
    static constexpr double LATIGO_ALCANCE = 96;               // px
    static constexpr eng::Rect2 LATIGO_CAJA{14, -46, 96, 18};  // from the feet, facing right
    static constexpr eng::Rect2 LATIGO_CAJA_ARRIBA{-9, -142, 18, 96};
    static constexpr double LATIGO_COPLA = 2.0;                // song meter per enemy struck
    static constexpr double LATIGO_ATURDE = 0.25;              // s, least stun given
    static constexpr double LATIGO_RETROCESO = 90;             // px/s per unit of weight
    static constexpr double LATIGO_FRENO = 0.4;                // ground speed share while active
    static constexpr double LATIGO_EXTENDER = 0.033;           // s the lash takes to unroll
    static constexpr double LATIGO_LARGO = 90, LATIGO_LARGO_ARRIBA = 94;  // px, drawn lash
    static constexpr double LATIGO_ALTO_RAYO = 40;             // px above the feet, upward reach ray

    // ---- ring pull ----
    static constexpr double JALON_ALCANCE = 176;     // px from centro(), farthest ring
    static constexpr double JALON_MIN = 28;          // px, nearest ring
    static constexpr double JALON_CONO = 95;         // degrees around the held direction
    static constexpr double JALON_EMPATE = 12;       // degrees, angle tie margin
    static constexpr double JALON_T_ENGANCHE = 0.05; // s hooked before the pull moves
    static constexpr double JALON_VEL = 600;         // px/s
    static constexpr double JALON_T_MAX = 0.4;       // s, longest pull after the hook
    static constexpr double JALON_AGARRE = 30;       // px, grip point above the feet
    static constexpr double JALON_LLEGADA = 12;      // px, arrival
    static constexpr double JALON_SALIDA = 240;      // px/s, exit speed along the pull
    static constexpr double JALON_SUBIDA = -170;     // px/s, the exit rises at least this fast
    static constexpr double JALON_RESPIRO = 2.5;     // s a pulled ring rests
    static constexpr int JALONES_AIRE = 2;           // pulls per airtime
    static constexpr double JALON_T_PACIENCIA = 0.05;// s after the hook a jump waits for the end
    static constexpr double JALON_DETRAS = 8, JALON_CASTIGO_DETRAS = 70;  // score of a ring behind
    static constexpr double JALON_PREMIO_ALTO = 0.25, JALON_ALTO_MAX = 80; // score of a ring above

    // ---- sub-weapons and slingshot ----
    static constexpr int MAX_TIROS = 3;               // own projectiles alive at once
    static constexpr double T_LANZAR = 0.22;          // s, throw pose
    static constexpr double T_SALIDA = 0.06;          // s into a throw when it leaves the hand
    static constexpr double T_CHINA = 0.2;            // s, slingshot pose
    static constexpr double CHINA_VEL = 380;          // px/s
    static constexpr double CHINA_GRAV = 90;          // px/s²
    static constexpr double RADIO_GOLPE_CHINA = 7;    // px, half-size of a plain stone's hit box
    static constexpr eng::Vec2 CHINA_DIAG{269, -269}; // px/s, facing right
    static constexpr eng::Vec2 CHINA_VERT{0, -380};
    static constexpr eng::Vec2 CHINA_DIAG_ABAJO{269, 269};
    static constexpr double CHINA_RECARGA = 0.4;      // s between plain stones
    static constexpr double CHINA_CARGA = 0.5;        // s of charge for a blessed stone
    static constexpr double CARGA_GOTAS = 0.08;       // s of charge from which droplets fall
    static constexpr double CARGA_POSE = 0.12;        // s of charge from which the pose shows
    static constexpr int APUNTE_PUNTOS = 10;          // preview dots
    static constexpr double APUNTE_PASO = 0.06;       // s of flight between dots
    static constexpr double LLAMA_BUSCA = 96;         // px below a blessed stone's end

    // ---- dash, song, damage ----
    static constexpr double QUITE_VEL = 340;            // px/s
    static constexpr double QUITE_RECARGA = 0.55;       // s before the next dash
    static constexpr double QUITE_INVUL_SALIDA = 0.2;   // s invulnerable at the end of a dash
    static constexpr double QUITE_ESTELA = 0.045;       // s between dash afterimages
    static constexpr double T_INVUL = 1.1;              // s invulnerable after damage
    static constexpr double T_ATURDIDO = 0.28;          // s stunned after damage
    static constexpr double T_ATURDIDO_VACIO = 0.35;    // s stunned after a fall into the void
    static constexpr eng::Vec2 RETROCESO{150, -210};    // px/s knock-back (away, upward)
    static constexpr eng::Vec2 SALTO_MUERTE{90, -230};  // px/s death hop (away, upward)
    static constexpr double FRENO_DANO = 500;           // px/s² ground slowing while hurt
    static constexpr double FRENO_MUERTO = 900;         // px/s² ground slowing while dead
    static constexpr double T_COPLA = 0.9;              // s, length of the song attack
    static constexpr double COPLA_GOLPE = 0.28;         // s into the song when the blow strikes
    static constexpr double COPLA_LLENA = 100;          // song meter needed
    static constexpr int DANO_VACIO = 3;                // health lost by a fall into the void
    static constexpr double ALTO_NUMERO = 52;           // px above the feet of damage numbers

    // ---- body ----
    static constexpr eng::Rect2 FORMA{-7, -44, 14, 44};  // relative to the feet
    static constexpr float ALTO_CENTRO = 24;
    static constexpr uint32_t CAPA = 4;
    static constexpr uint32_t CAPA_TERRENO = 1;
    static constexpr uint32_t CAPA_PLATAFORMAS = 2;
    static constexpr float AJUSTE_SUELO = 3;  // px, floor snap

    // ---- drawing ----
    static constexpr eng::Color COLOR_SUPLENTE{0.93f, 0.82f, 0.52f};
    static constexpr eng::Vec2 TAM_SUPLENTE{18, 46};
    static constexpr eng::Vec2 MANO_POR_DEFECTO{0, -57};
    static constexpr double ALTO_MANO = 54;
    static constexpr double PARPADEO = 18;        // blink half-periods per second of invulnerability
    static constexpr float OPACIDAD_PARPADEO = 0.25f;
    static constexpr double CORRER_DESDE = 12;    // px/s above which the run animation shows
    static constexpr double PLANEO_AVISO = 0.3;   // s of glide left from which the blanket blinks

    // ---- public members ----
    eng::Handle<eng::Node> nivel;  // the level (a MundoJugador); set before entering the tree
    int dir = 1;                   // facing, 1 = right
    bool muerto = false;           // set at death, cleared only by reiniciar
    bool bloqueado = false;        // set by others: no input read, no damage taken
    Modo modo = Modo::normal;
    Anim* spr = nullptr;           // own child
    eng::Vec2 velocity;            // px/s

    // ---- state others read by name (the automatic player, bosses and enemies) ----
    bool _doble = true;        // the spur double jump is available in this airtime
    bool _brinco = false;      // a free hop is available
    std::string _atq;          // the running attack: an ATAQUES key, or empty
    double _atq_t = 0;         // seconds since it started
    double _invul = 0;         // invulnerability left
    bool _quite_aire = true;   // the air dash is available in this airtime
    double _quite_recarga = 0; // dash recharge left
    double _china_recarga = 0; // time before the next plain stone

    Jugador();
    ~Jugador() override;

    // ---- body ----
    eng::Rect2 caja() const;   // hit box, standing on the feet
    eng::Vec2 centro() const;  // 24 px above the feet
    // The body's answers after its last move.
    bool en_suelo() const;
    bool en_pared() const;
    bool en_techo() const;
    // One straight move with collision (a boss pushes him with it).
    void mover_y_chocar(eng::Vec2 desplazamiento);
    eng::BodyId cuerpo() const { return cuerpo_; }
    uint32_t mascara() const;

    // ---- operations of the level and the world ----
    void reiniciar(eng::Vec2 pos);
    void caminar_solo(double hasta_x);
    bool caminando_solo() const { return _cine; }
    bool atacando() const;
    void auto_atacar();
    bool herir(int dmg, double desde_x);
    void curar(int n);
    void sumar_fe(int n);
    void caer_al_vacio();
    void celebrar();
    void rebotar(double vy = V_REBOTE);

    // ---- the whip and the rings (also what the rings and the touch controls ask) ----
    std::optional<eng::Vec2> argolla_objetivo() const override;
    bool argolla_al_alcance() const override { return argolla_objetivo().has_value(); }
    double respiro_de(eng::Vec2 p) const override;
    int jalones_libres() const override;

    // ---- the slingshot by finger (the touch controls) ----
    double carga_china() const override;
    void china_apuntar(eng::Vec2 v) override;
    void china_soltar() override;
    void china_cancelar() override;

    // ---- read-outs ----
    eng::Vec2 suelo_seguro() const { return _suelo_seguro; }
    eng::Vec2 mano_pose() const { return _mano_pose; }
    bool planeando() const { return _planeando; }
    int combo() const { return _combo; }
    eng::Vec2 jalon_destino() const { return _jalon_p; }
    double jalon_t() const { return _jalon_t; }
    double jalon_giro() const { return _jalon_giro; }
    double latigo_tope() const { return _latigo_tope; }
    bool cargando_china() const { return _china_sost; }
    double china_t() const { return _china_t; }
    bool apuntando() const { return _dedo_china && !_dedo_cortado; }
    const std::vector<eng::Vec2>& puntos_apunte() const { return _puntos_apunte; }
    size_t benditas_en_vuelo() const { return _benditas.size(); }
    std::string_view pose_china() const { return _pose_china; }
    // The sub-weapon a "sub" press uses: the chosen one when it is available, else "china".
    static std::string sub_efectiva();
    // The whip's hand point, relative to the feet facing right, t seconds into a strike.
    static eng::Vec2 mano_latigo(bool arriba, double t);
    // The slingshot's shot geometry for an aim (nearly unit) and a facing.
    static GeometriaChina geometria_china(eng::Vec2 v, int dir);
    // The lash's points, hero-local (x mirrored by the facing), t seconds into a strike with
    // the measured reach.
    static std::vector<eng::Vec2> cuerda_latigo(bool arriba, double t, double tope, int dir);

protected:
    void _enter_tree() override;
    void _ready() override;
    void _exit_tree() override;
    void _physics_process(double dt) override;

private:
    friend class CapaCuero;
    friend class CapaMira;

    // A countdown by one step, snapped to 0 within TIME_EPS (the time rule above).
    static double descontar(double t, double dt) {
        t -= dt;
        return t <= eng::TIME_EPS ? 0.0 : t;
    }
    // The whole part of t x por, a clock within TIME_EPS of a boundary counting as on it (the
    // time rule above), so a blink changes on the same steps however the deltas were summed.
    static int64_t tramos(double t, double por) { return static_cast<int64_t>(std::floor((t + eng::TIME_EPS) * por)); }

    // ---- jugador.cpp ----
    MundoJugador* _mundo() const;
    eng::PhysicsWorld* _fisica() const;
    void _leer_entradas();
    bool _pulsada(const char* accion) const;
    bool _quiere(Bufer b) const { return _buf[static_cast<size_t>(b)] > 0; }
    bool _fresca_de(Bufer b) const { return _fresca[static_cast<size_t>(b)]; }
    void _gastar(Bufer b) { _buf[static_cast<size_t>(b)] = 0; }
    void _contar_tiempos(double dt);
    void _paso_modo(double dt);
    void _mover(double dt);
    void _despues_de_mover();
    void _aterrizar();
    void _anotar_suelo_seguro();
    bool _apoyo_valido(const Mapa& m, const Celda& c) const;
    eng::Vec2 _suelo_seguro_vigente() const;
    void _plataformas(bool chocan);
    void _estirar(eng::Vec2 escala, double dur);
    void _aplicar_estiramiento(double dt);
    void _colocar(eng::Vec2 pos);
    void _sincronizar_cuerpo(eng::PhysicsWorld& w);
    void _cortar_acciones();
    bool _en_juego() const;
    void _sonido(const std::string& nombre, double tono, double vol, const std::string& otro, double otro_tono,
                 double otro_vol);
    void _fin_cine() { _cine = false; }
    int _entrada_x() const;
    eng::Vec2 _pies() const { return position; }

    // ---- jugador_movimiento.cpp ----
    void _fis_normal(double dt);
    void _mover_x(int dx, bool en_suelo, double dt);
    void _saltar(double v);
    void _dar_brinco(bool espuelas);
    bool _puede_bajar() const;
    void _bajar();
    bool _seguir_planeo(bool en_suelo, double dt);
    void _librar_esquina(double dt);
    void _polvo_carrera(int dx, bool en_suelo, double dt);

    // ---- jugador_machete.cpp ----
    bool _ocupado() const { return !_atq.empty(); }
    // The slingshot pose is a throw that holds nothing back: the machete, the whip and a new
    // shot start over it.
    bool _pose_china_activa() const { return _atq == "lanzar" && _sub_lanzada == "china"; }
    bool _golpe_en_curso() const { return _ocupado() && !_pose_china_activa(); }
    bool _es_latigo() const { return _atq == "latigo" || _atq == "latigo_arriba"; }
    void _pedir_golpe(int dx, bool en_suelo);
    void _empezar_ataque(std::string_view tipo);
    eng::Rect2 _caja_golpe(eng::Rect2 r) const;
    void _avanzar_ataque(double dt, bool en_suelo);
    void _arco_final(eng::Rect2 caja);
    void _terminar_ataque(bool natural, bool en_suelo);
    void _cancelar_ataque();
    static std::string_view _siguiente_paso(int combo);

    // ---- jugador_latigo.cpp ----
    void _empezar_latigo();
    void _avanzar_latigo();
    void _medir_latigo();
    eng::Rect2 _caja_latigo() const;
    void _latigo_aturde(const ListaGolpes& nuevos);
    bool _rayo_terreno(eng::Vec2 desde, eng::Vec2 hasta, eng::Vec2* punto = nullptr) const;

    // ---- jugador_jalon.cpp ----
    eng::Vec2 _agarre() const { return position - eng::Vec2{0, static_cast<float>(JALON_AGARRE)}; }
    eng::Vec2 _direccion_sostenida() const;
    std::vector<eng::Vec2> _argollas() const;
    void _empezar_jalon(eng::Vec2 p);
    void _fis_jalon(double dt);
    void _fin_jalon(bool pared);
    void _cortar_jalon();
    void _contar_respiros(double dt);

    // ---- jugador_china.cpp ----
    void _cambiar_sub();
    void _lanzar_sub();
    void _avanzar_lanzar();
    void _soltar_sub();
    bool _disparar_china(bool bendita);
    void _pose_de_china();
    eng::Vec2 _apunte();
    eng::Vec2 _apunte_de_dedo(eng::Vec2 a) const;
    void _seguir_carga(double dt);
    void _cortar_carga();
    void _mirar_punteria();
    void _calcular_apunte();
    void _vigilar_benditas();
    void _llamita(eng::Vec2 p);
    int _tiros_vivos() const;
    void _falta_fe();

    // ---- jugador_quite.cpp ----
    bool _empezar_quite(int dx, bool en_suelo);
    void _fis_quite(double dt);
    bool _empezar_copla();
    void _fis_copla(double dt);

    // ---- jugador_dano.cpp ----
    int _piso_vida() const;
    void _fis_inerte(double dt);
    void _morir(double desde_x);
    void _numero(eng::Vec2 pies, int valor);

    // ---- jugador_dibujo.cpp ----
    void _preparar_sprite();
    void _animar();
    std::string _animacion() const;
    void _dibujar_cuero(eng::Canvas& c) const;
    void _dibujar_cobija(eng::Canvas& c) const;
    void _dibujar_orbe(eng::Canvas& c) const;
    void _dibujar_apunte(eng::Canvas& c) const;
    void _dibujar_cuerda(eng::Canvas& c) const;
    void _dibujar_latigo(eng::Canvas& c) const;
    void _columpiar();
    void _enderezar();

    // ---- body ----
    eng::BodyId cuerpo_ = eng::NO_BODY;
    eng::PhysicsWorld* mundo_fisico_ = nullptr;
    uint32_t mascara_ = CAPA_TERRENO | CAPA_PLATAFORMAS;
    eng::Vec2 _pos_cuerpo;  // where the node stood when it last matched its body

    // ---- inputs ----
    std::array<double, BUFERES.size()> _buf{};
    std::array<bool, BUFERES.size()> _fresca{};
    bool _control = true;

    // ---- movement ----
    double _coyote = 0;
    bool _saltando = false;
    double _brinco_techo = 0;
    double _sin_corte = 0;
    bool _salto_aire = false;
    bool _planeando = false;
    double _planeo_t = 0;
    bool _estaba_en_suelo = true;
    double _vy_previa = 0;
    double _bajar_t = 0;
    eng::Vec2 _suelo_seguro;
    eng::Vec2 _punto_reinicio;  // where the last reset put him: the fallback safe ground
    bool _cine = false;
    double _cine_x = 0, _cine_t = 0, _cine_ref_x = 0, _cine_ref_t = 0;
    bool _victoria = false;
    bool _estirando = false;
    eng::Vec2 _estira_desde{1, 1};
    double _estira_t = 0, _estira_dur = 0.01;
    double _polvo_t = 0;
    bool _vuelta_hecha = false;

    // ---- machete ----
    ListaGolpes _atq_ya;
    bool _arco_hecho = false;
    bool _arma_avisada = false;
    bool _cola = false;
    int _combo = 0;
    double _combo_t = 0;

    // ---- whip and ring pull ----
    double _latigo_tope = LATIGO_ALCANCE;
    bool _destello_hecho = false;
    eng::Vec2 _jalon_p;
    double _jalon_t = 0;
    eng::Vec2 _jalon_dir{1, 0};
    double _jalon_estela = 0;
    double _jalon_giro = 0;
    std::vector<std::pair<eng::Vec2, double>> _respiros;  // ring point, rest left
    int _jalones = 0;
    bool _brinco_pend = false;

    // ---- sub-weapons and slingshot ----
    bool _lanzado = false;
    std::string _sub_lanzada;
    std::string_view _pose_china = "china";
    int _cuadro_china = 0;
    bool _china_sost = false;
    double _china_t = 0;
    bool _carga_llena = false;
    double _gotas_t = 0;
    struct Bendita {
        eng::Handle<eng::Node> tiro;
        eng::Vec2 pos;
    };
    std::vector<Bendita> _benditas;
    bool _dedo_china = false;
    bool _dedo_cortado = false;
    eng::Vec2 _apunte_dedo;
    std::vector<eng::Vec2> _puntos_apunte;

    // ---- dash, song, damage ----
    double _quite_t = 0;
    bool _quite_aereo = false;
    double _estela_t = 0;
    double _aturdido = 0;
    double _copla_t = 0;
    bool _copla_hecha = false;

    // ---- drawing ----
    eng::Vec2 _mano_pose = MANO_POR_DEFECTO;
    eng::Rng _azar{0x6576617269737465ull};  // sound pitch variation
};
