// The level's skeleton: set-up, the nodes it holds, room building and clearing, what each map
// mark spawns, the arena, the component lookups, the level clock and leaving the screen.
#include "nivel/nivel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene_tree.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "fx/fx.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "nucleo/pantallas.h"
#include "sonido/snd.h"
#include "ui/ui.h"

namespace {

// Plays a day as a chain of rooms: entering the screen loads and filters the room list, creates
// the nodes that outlive a room, and then builds one room at a time from its map marks. Each build
// first raises a generation counter and destroys the previous room's nodes, keeping the hero.
// Fades and slow motion are coroutines that note the generation at their start and stop when it
// has changed, so an old sequence cannot act on a new room. The per-frame update settles hit-stop
// and tint before it wakes those coroutines through `tic`.
RegistroComponente registro("nivel/nivel", [] { return std::make_unique<Nivel>(); });

// Memories of the run that a fresh level entry forgets.
constexpr const char* MEMORIAS[] = {"nivel_punto_control", "nivel_dialogo_jefe", "emboscadas_hechas",
                                    "relatos_oidos", "nivel_merced"};

// Mark to pick-up kind, in the order they are made.
constexpr std::pair<const char*, const char*> RECOGIBLES[] = {
    {"h", "hallaca"}, {"a", "arepa"}, {"v", "fe_grande"}, {"S", "escapulario"}, {"F", "bolsa_fe"}};

constexpr eng::Color NOCHE_SIN_LUNA{0.72f, 0.76f, 0.92f};
constexpr double OSCURO = 0.72;  // each component of the ambient tint in a dark room

bool es_habitacion_jefe(const lector_nivel::Sala& s) {
    auto it = s.attrs.find("tipo");
    return it != s.attrs.end() && it->second == "jefe";
}

// A missing attribute and an empty one both come back as "", so callers treat them alike.
std::string attr(const lector_nivel::Sala& s, const char* k) {
    auto it = s.attrs.find(k);
    return it == s.attrs.end() ? std::string() : it->second;
}

// A room without cells has no ground at all, so the hero would fall forever: it is left out
// with a line that names it (the level file needs mending), and the rest of the day plays.
std::vector<lector_nivel::Sala> sin_salas_vacias(std::vector<lector_nivel::Sala> salas, int jornada) {
    // Leaving a room out shifts the later ones down: with rooms 0, 1, 2 and room 1 empty, room 2
    // is played as index 1. G.sala, checkpoints and relic keys use these shifted indices, while
    // the log line gives the position in the file.
    std::vector<lector_nivel::Sala> jugables;
    for (size_t i = 0; i < salas.size(); ++i) {
        if (salas[i].filas.empty()) {
            eng::out(eng::strf("la jornada %d: la sala %zu (%s) no tiene celdas y se omite", jornada, i,
                               salas[i].nombre.c_str()));
            continue;
        }
        jugables.push_back(std::move(salas[i]));
    }
    return jugables;
}

}  // namespace

// Null while the piece has no parent or hangs from anything but a Nivel, so a piece has to be a
// direct child of the level.
Nivel* PiezaNivel::nivel() const { return dynamic_cast<Nivel*>(parent()); }

// Numbers are not accepted: a numeric 1 gives false although the text "1" gives true. The text
// comparison is case-sensitive.
bool dato_activo(const eng::Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (!v.is_string()) return false;
    const std::string s = v.get<std::string>();
    return s == "1" || s == "true" || s == "si";
}

// Zero, "", [] and {} are all false; any other number, text or filled container is true.
bool dato_verdad(const eng::Json& v) {
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    if (v.is_string()) return !v.get<std::string>().empty();
    return !v.empty();
}

// Day 1, letter "S", cell (12, 7), room 3 gives "j01_S_12_7_3". The key holds the cell and the
// room index, so moving a relic or reordering rooms makes it count as not yet found.
std::string Nivel::clave_secreto(int jornada, const std::string& letra, Celda c, int sala) {
    return eng::strf("j%02d_%s_%d_%d_%d", jornada, letra.c_str(), c.x, c.y, sala);
}

Nivel::Nivel() : eng::Node("nivel") {}

Nivel::~Nivel() = default;

// The handles keep plain nodes, and each call casts to the neighbour's interface. An empty handle
// gives null, so callers test the result before using it.
HudNivel* Nivel::hud() const { return dynamic_cast<HudNivel*>(hud_nodo.get()); }
FondoNivel* Nivel::fondo() const { return dynamic_cast<FondoNivel*>(fondo_nodo.get()); }
JefeNivel* Nivel::jefe() const { return dynamic_cast<JefeNivel*>(jefe_nodo.get()); }

// ------------------------------------------------------------------ set-up

void Nivel::_ready() {
    set_physics_priority(PRIORIDAD_FISICA);
    cfg = G.jornada_cfg();
    if (!cfg.niveles.empty()) _salas = sin_salas_vacias(Mapa::leer_archivo(std::string(cfg.niveles)), G.jornada);
    if (_salas.empty()) {
        _sin_niveles();
        return;
    }
    _crear_nodos();
    _crear_piezas();

    const eng::Json datos = get_meta("datos", eng::Json::object());
    // Anything but an object is read as an empty one, so the lookups below find nothing. The
    // reference keeps the temporary alive to the end of the function.
    const eng::Json& d = datos.is_object() ? datos : eng::Json::object();
    // Must come before the room is built: punto_inicio and _crear_objetos read the checkpoint from
    // this memory, and only a retry may keep it.
    if (!dato_verdad(eng::jsonu::at(d, "reintento")))
        for (const char* k : MEMORIAS) G.remove_meta(k);

    // The requested room is used once and cleared, so a later entry follows G.sala again. The boss
    // option below is not cleared and wins over it.
    if (G.debug.sala >= 0) {
        G.sala = G.debug.sala;
        G.debug.sala = -1;
    }
    if (G.debug.jefe) G.sala = indice_jefe();
    // The list is known not to be empty here, so the upper bound is at least 0. The opening test
    // two lines down relies on the corrected index.
    G.sala = std::clamp(G.sala, 0, static_cast<int>(_salas.size()) - 1);
    if (G.hp <= 0) G.hp = G.hp_max();
    _arranque = dato_activo(eng::jsonu::at(d, "arranque")) && G.jornada == 1 && G.sala == 0;
    _pelear = dato_activo(eng::jsonu::at(d, "pelear"));

    // The build raises _gen, so the veil's fade has to start after it; a fade that noted the
    // earlier generation would give up and leave the screen covered.
    _montar_sala(G.sala);
    poner_telon(1.0);
    start(abrir_telon(0.3));
}

void Nivel::_sin_niveles() {
    // _exit_tree reads this flag and returns at once, since no layers or room were made that would
    // need undoing.
    _sin_salas = true;
    set_process(false);
    set_physics_process(false);
    if (G.debug.auto_) {
        // _ready turned back before making the pieces, so they are made here for the route piece.
        // When it returns true it has taken charge, and neither the message nor the change of
        // screen follows.
        _crear_piezas();
        if (PiezaRecorrido* r = recorrido(); r && r->sin_niveles(G.jornada, std::string(cfg.niveles))) return;
    }
    eng::out(eng::strf("la jornada %d no tiene niveles: ", G.jornada) + std::string(cfg.niveles));
    // The automatic player would start a new game from the title and come back here, for ever.
    if (G.debug.piloto) {
        if (eng::SceneTree* t = tree()) t->quit(1);
        return;
    }
    G.ir("titulo");
}

// The nodes the level keeps for its whole life, in their order.
void Nivel::_crear_nodos() {
    _ambiente = make_child<eng::CanvasModulate>("ambiente");
    auto capa = [this](const char* nombre, int z) {
        eng::Node2D* n = make_child<eng::Node2D>(nombre);
        n->z_index = z;
        return n;
    };
    capa_objetos = capa("objetos", 5);
    capa_actores = capa("actores", 8);
    capa_tiros = capa("tiros", 12);
    capa_fx = capa("fx", 20);
    // This link reaches outside the level, so _exit_tree takes it back if it still points at this
    // layer.
    if (Efectos* fx = Fx()) fx->mundo = capa_fx;

    camara = make_child<eng::Camera2D>("camara");
    camara->make_current();

    auto j = std::make_unique<Jugador>();
    j->set_name("jugador");
    j->nivel = this;
    j->z_index = 2;
    // The actors layer owns the hero from here on and the handle only refers to him. Because he
    // lives among the room's enemies, _limpiar_sala has to name him as the one child to spare.
    jugador = capa_actores->add_child(std::move(j));
    if (Efectos* fx = Fx()) fx->luz(jugador.get(), 72, eng::Color(1.0f, 0.9f, 0.76f), 0.45, {0, -26});

    if (hay_componente(comp::HUD)) {
        std::unique_ptr<eng::Node> h = crear_componente(comp::HUD);
        auto* como_hud = dynamic_cast<HudNivel*>(h.get());
        // The component must be both a CanvasLayer and a HudNivel. Otherwise it is destroyed at
        // the end of this block and hud() stays null, which the callers here allow for.
        if (dynamic_cast<eng::CanvasLayer*>(h.get()) && como_hud) {
            como_hud->nivel = this;
            h->set_name("hud");
            hud_nodo = add_child_node_ret(std::move(h));
        }
    }

    auto velo = std::make_unique<eng::CanvasLayer>("capa_telon");
    velo->layer = CAPA_TELON;
    telon_ = velo->make_child<Telon>();
    add_child(std::move(velo));

    pausador_ = make_child<Pausador>();
}

// The pieces written apart, when their components exist.
void Nivel::_crear_piezas() {
    // The last parameter only tells the template which type to expect. A missing component or one
    // of another type leaves the handle empty, and the level then plays without that piece.
    auto pieza = [this]<class T>(const char* nombre, eng::Handle<T>& h, T*) {
        std::unique_ptr<eng::Node> n = crear_componente(nombre);
        if (!dynamic_cast<T*>(n.get())) return;
        // Keeps what follows the slash, so "a/b" is named "b". Without a slash, find gives npos,
        // npos + 1 wraps to 0 and the whole name stays.
        n->set_name(std::string(nombre).substr(std::string(nombre).find('/') + 1));
        h = static_cast<T*>(add_child_node_ret(std::move(n)));
    };
    pieza(comp::EMBOSCADAS, emb_, static_cast<PiezaEmboscadas*>(nullptr));
    pieza(comp::RELATOS, rel_, static_cast<PiezaRelatos*>(nullptr));
    pieza(comp::RECORRIDO, rec_, static_cast<PiezaRecorrido*>(nullptr));
}

eng::Node* Nivel::add_child_node_ret(std::unique_ptr<eng::Node> n) {
    eng::Node* raw = n.get();
    add_child_node(std::move(n));
    return raw;
}

// The first boss room wins; with none marked, the last room stands in. An empty list would give
// -1, so _ready asks only after checking that there are rooms.
int Nivel::indice_jefe() const {
    for (size_t i = 0; i < _salas.size(); ++i)
        if (es_habitacion_jefe(_salas[i])) return static_cast<int>(i);
    return static_cast<int>(_salas.size()) - 1;
}

// ------------------------------------------------------------------ leaving

void Nivel::_exit_tree() {
    if (_sin_salas) return;
    if (_arranque)
        if (PiezaRelatos* r = relatos()) r->al_salir();
    // Cleared only while it still points at this level's layer, so a layer set by someone else in
    // the meantime is left alone.
    if (Efectos* fx = Fx(); fx && fx->mundo.get() == capa_fx) fx->mundo.reset();
    // Leaving in the middle of slow motion would otherwise carry the slowed scale into the next
    // screen.
    if (eng::SceneTree* t = tree()) t->set_time_scale(_velocidad_base());
    Snd().tension(false, 0.0);
    Snd().atenuar(1.0, 0.0);
}

// ------------------------------------------------------------------ room build

void Nivel::_montar_sala(int indice) {
    // Raised before anything is torn down, so that a sequence of the old room, when it next
    // compares generations, sees that its room is gone.
    ++_gen;
    _limpiar_sala();
    indice = std::clamp(indice, 0, static_cast<int>(_salas.size()) - 1);

    G.sala = indice;
    _sala = _salas[static_cast<size_t>(indice)];
    _es_jefe = es_habitacion_jefe(_sala);
    _oscuro = attr(_sala, "oscuro") == "1";
    const bool noche = G.jornada == 1 && _sala.nombre == "vispera";

    auto m = std::make_unique<Mapa>();
    m->set_name("mapa");
    m->nivel = this;
    Mapa* mapa = add_child(std::move(m));
    // _crear_fondo later moves the background to 0 as well, so the children end up as background,
    // map and then the rest.
    move_child(mapa, 0);
    mapa->cargar(_sala, cfg.tema.empty() ? std::string("j01") : std::string(cfg.tema));
    _mapa = mapa;

    _argollas.clear();
    for (Celda c : mapa->celdas("o")) _argollas.push_back(Mapa::centro_celda(c));
    _salidas.clear();
    // Each exit mark covers its own cell and the one above: a mark at column 4, row 7 gives a
    // rectangle from row 6, one cell wide and two high.
    for (Celda c : mapa->celdas("X"))
        _salidas.push_back({float(c.x * Mapa::T), float((c.y - 1) * Mapa::T), float(Mapa::T), float(2 * Mapa::T)});
    _capillas_pts = mapa->marcas("K");

    _crear_fondo();

    // Dark rooms scale the colour but not the alpha: a component of 0.5 becomes 0.36. The moonless
    // night comes last and replaces the result, dark or not.
    eng::Color amb = cfg.ambiente;
    if (_oscuro) amb = eng::Color(amb.r * float(OSCURO), amb.g * float(OSCURO), amb.b * float(OSCURO), amb.a);
    if (noche) amb = NOCHE_SIN_LUNA;
    _ambiente->color = amb;

    // Needs the new map and _es_jefe already in place, because punto_inicio reads both. It also
    // has to precede _crear_jefe, which may fall back on the hero's height.
    if (Jugador* j = jugador.get()) j->reiniciar(punto_inicio());
    _mitad_x = mapa->ancho_px() / 2.0f;

    _crear_objetos();
    _crear_enemigos();
    if (PiezaRelatos* r = relatos()) r->proteger();
    if (_es_jefe) _crear_jefe();

    _cam_centrar();

    _t_sala = _t_jefe = 0;
    if (PiezaRecorrido* r = recorrido()) r->al_montar_sala();
    _victoria_en_curso = false;
    _dialogo_abierto = false;
    _parada = 0;
    _congelado = false;
    // A camara_lenta cut short by the new generation returns without restoring the scale, so the
    // build does it. The flags above are reset here too, because the sequences that set them may
    // never finish.
    tree()->set_time_scale(_velocidad_base());
    // The death's red tint runs on real time and would outlive a quick rebuild.
    _amb.activo = false;

    if (PiezaEmboscadas* e = emboscadas()) e->leer_sala();
    if (PiezaRelatos* r = relatos()) r->leer_sala();
    _aparicion_hecha = false;
    _merced2_hecha = false;

    if (PiezaRelatos* r = relatos()) r->avisar_novedades();

    if (_es_jefe) {
        start(_entrada_jefe());
    } else {
        estado = "jugando";
        // The later conditions are evaluated only in the first room of the opening. If the scare
        // takes place, the music is left for it to start through musica_sala.
        const bool susto = _arranque && indice == 0 && relatos() && relatos()->susto();
        if (!susto) _musica_sala();
        const std::string visible = attr(_sala, "nombre_visible");
        if (!visible.empty())
            if (HudNivel* h = hud()) {
                std::string t = visible;
                std::replace(t.begin(), t.end(), '_', ' ');
                h->aviso(t, 2.2);
            }
    }
}

// The fallback is the room's own track or, failing that, the day's. The day's main track goes
// first when there is one; otherwise the fallback is passed as both arguments.
void Nivel::_musica_sala() {
    std::string respaldo = attr(_sala, "musica");
    if (respaldo.empty()) respaldo = std::string(cfg.musica_respaldo);
    const std::string pista = cfg.musica.empty() ? respaldo : std::string(cfg.musica);
    Snd().musica(pista, respaldo);
}

void Nivel::_crear_fondo() {
    Mapa* mapa = _mapa.get();
    if (!mapa || !hay_componente(comp::FONDO)) return;
    std::unique_ptr<eng::Node> n = crear_componente(comp::FONDO);
    auto* f = dynamic_cast<FondoNivel*>(n.get());
    if (!f || !dynamic_cast<eng::Node2D*>(n.get())) return;
    f->nivel = this;
    n->set_name("fondo");
    eng::Node* nodo = add_child_node_ret(std::move(n));
    move_child(nodo, 0);
    fondo_nodo = nodo;
    ConfigFondo c;
    // A copy, so the night colour set below reaches only the background and cfg keeps the day's
    // own. In a dark room the colour here stays unscaled and the darkness travels as a flag.
    c.fila = cfg;
    c.noche = G.jornada == 1 && _sala.nombre == "vispera";
    if (c.noche) c.fila.ambiente = NOCHE_SIN_LUNA;
    c.tam = {float(mapa->ancho_px()), float(mapa->alto_px())};
    c.oscuro = _oscuro;
    f->configurar(c);
}

// Also runs before the very first room, when there is no map or background yet, hence the tests.
// The ambush piece is told to clean up while the old map and actors still exist.
void Nivel::_limpiar_sala() {
    jefe_nodo.reset();
    if (PiezaEmboscadas* e = emboscadas()) e->limpiar();
    _emb_mezcla = 0;
    if (eng::Node* m = _mapa.get()) remove_child(m).reset();
    _mapa.reset();
    if (eng::Node* f = fondo_nodo.get()) remove_child(f).reset();
    fondo_nodo.reset();
    _vaciar(capa_objetos);
    _vaciar(capa_tiros);
    _vaciar(capa_fx);
    _vaciar(capa_actores, jugador.get());
    if (HudNivel* h = hud()) {
        h->jefe_ocultar();
        h->barras_cine(false);
    }
}

// Removes and destroys every child of a layer but one. Destroyed at once, so no coroutine of
// the old room can wake up on this frame's tic.
void Nivel::_vaciar(eng::Node* capa, const eng::Node* salvo) {
    if (!capa) return;
    // Goes backwards because removing a child shifts only those after it, so the indices still to
    // visit stay right.
    for (int i = capa->child_count() - 1; i >= 0; --i) {
        eng::Node* n = capa->child(i);
        if (n != salvo) capa->remove_child(n).reset();
    }
}

// Tries in order the checkpoint of this same day and room, the first "P" mark, the ground below x
// = 48, and finally a fixed height. Boss rooms skip the checkpoint, so a fight starts from the
// mark.
eng::Vec2 Nivel::punto_inicio() const {
    const Mapa* mapa = _mapa.get();
    if (!mapa) return {48, 64};
    if (!_es_jefe) {
        const eng::Json& pc = G.get_meta("nivel_punto_control");
        if (pc.is_object() && eng::jsonu::integer(pc, "jornada", -1) == G.jornada &&
            eng::jsonu::integer(pc, "sala", -1) == G.sala) {
            const eng::Json& p = eng::jsonu::at(pc, "pos");
            if (p.is_array() && p.size() == 2) return {p[0].get<float>(), p[1].get<float>()};
        }
    }
    const std::vector<eng::Vec2> ps = mapa->marcas("P");
    if (!ps.empty()) return ps.front();
    const float y = mapa->suelo_bajo({48, 0}, static_cast<float>(mapa->alto_px()));
    return {48, std::isfinite(y) ? y : 64.0f};
}

// ------------------------------------------------------------------ what the marks make

eng::Node2D* Nivel::_anadir_a(eng::Node2D* capa, std::unique_ptr<eng::Node> n) {
    if (!capa || !n) return nullptr;
    auto* n2 = dynamic_cast<eng::Node2D*>(n.get());
    capa->add_child_node(std::move(n));
    return n2;
}

// Looked up once, even if that fails: a missing factory or one of the wrong type leaves fabrica_
// empty, and later calls return null without trying again.
FabricaObjetos* Nivel::fabrica_objetos() {
    if (!fabrica_buscada_) {
        fabrica_buscada_ = true;
        std::unique_ptr<eng::Node> f = crear_componente(comp::OBJETOS);
        if (dynamic_cast<FabricaObjetos*>(f.get())) fabrica_ = std::move(f);
    }
    return dynamic_cast<FabricaObjetos*>(fabrica_.get());
}

// Returns null when there is no factory, no layer, or the factory makes nothing of this type. The
// layer owns the object, so the returned pointer lasts only until the object is removed or the
// room is cleared.
eng::Node* Nivel::crear_objeto(const std::string& tipo, eng::Vec2 pos, const eng::Json& datos) {
    FabricaObjetos* f = fabrica_objetos();
    if (!f || !capa_objetos) return nullptr;
    std::unique_ptr<eng::Node> n = f->crear(tipo, this, pos, datos);
    if (!n) return nullptr;
    eng::Node* raw = n.get();
    capa_objetos->add_child_node(std::move(n));
    return raw;
}

void Nivel::_crear_objetos() {
    Mapa* mapa = _mapa.get();
    if (!mapa || !fabrica_objetos()) return;
    for (eng::Vec2 p : mapa->marcas("c")) crear_objeto("vela", p);
    for (eng::Vec2 p : mapa->marcas("o")) crear_objeto("argolla", p);
    const eng::Json& pc = G.get_meta("nivel_punto_control");
    for (eng::Vec2 p : mapa->marcas("K")) {
        bool encendida = false;
        if (pc.is_object() && eng::jsonu::integer(pc, "jornada", -1) == G.jornada &&
            eng::jsonu::integer(pc, "sala", -1) == G.sala) {
            const eng::Json& q = eng::jsonu::at(pc, "pos");
            // The comparison is exact, so a checkpoint set anywhere but on this mark lights no
            // chapel.
            encendida = q.is_array() && q.size() == 2 && q[0].get<float>() == p.x && q[1].get<float>() == p.y;
        }
        crear_objeto("capilla", p, {{"encendida", encendida}});
    }
    for (eng::Vec2 p : mapa->marcas("M")) crear_objeto("plataforma_h", p);
    for (eng::Vec2 p : mapa->marcas("V")) crear_objeto("plataforma_v", p);
    for (const auto& [marca, que] : RECOGIBLES) {
        // The marks are char pointers, and comparing those directly would compare addresses
        // instead of text.
        const bool reliquia = std::string_view(marca) == "S" || std::string_view(marca) == "F";
        for (Celda c : mapa->celdas(marca)) {
            eng::Json datos{{"que", que}};
            if (reliquia) {
                const std::string clave = clave_secreto(G.jornada, marca, c, G.sala);
                // A relic already found is not made again, while the other pick-ups return with
                // every build. The key uses G.sala, which _montar_sala has set by now.
                if (G.secretos.is_object() && G.secretos.contains(clave)) continue;
                datos["secreto"] = clave;
            }
            crear_objeto("recogible", Mapa::pies_celda(c), datos);
        }
    }
}

void Nivel::_crear_enemigos() {
    Mapa* mapa = _mapa.get();
    if (!mapa) return;
    // The debug enemy replaces the room's marked ones, and only on day 0 outside boss rooms.
    if (!G.debug.enemigo.empty() && G.jornada == 0 && !_es_jefe) {
        const eng::Vec2 inicio = punto_inicio();
        for (float dx : {110.0f, 170.0f, 230.0f}) {
            // With the start at x = 48 and a map 240 px wide, the three land at 158, 216 and 216.
            // The inner max keeps the upper bound from falling below 24 in a map narrower than 48
            // px, which std::clamp does not allow.
            const float x = std::clamp(inicio.x + dx, 24.0f, std::max(24.0f, mapa->ancho_px() - 24.0f));
            const float y = mapa->suelo_bajo({x, inicio.y - 48}, 400);
            crear_enemigo(G.debug.enemigo, {x, std::isfinite(y) ? y : inicio.y});
        }
        return;
    }
    for (const Mapa::MarcaEnemigo& m : mapa->marcas_enemigos()) crear_enemigo(m.tipo, m.pos);
}

void Nivel::_crear_jefe() {
    Mapa* mapa = _mapa.get();
    if (!mapa) return;
    const std::vector<eng::Vec2> js = mapa->marcas("J");
    const Jugador* j = jugador.get();
    const eng::Vec2 pos = !js.empty() ? js.front() : eng::Vec2{mapa->ancho_px() - 160.0f, j ? j->position.y : 0.0f};
    // Set before the returns below, so the arena has its floor height even when no boss can be
    // made.
    _suelo_arena = pos.y;
    if (!hay_componente(comp::JEFE)) return;
    const std::string nombre = G.debug.jefe_id.empty() ? std::string(cfg.jefe) : G.debug.jefe_id;
    // The name becomes part of a component path, so one that is not plain is refused, whether it
    // comes from the day's row or from the debug option.
    if (!eng::files::is_plain_name(nombre)) return;
    const std::string ruta = comp::JEFES + nombre;
    if (!hay_componente(ruta)) return;
    std::unique_ptr<eng::Node> n = crear_componente(ruta);
    auto* jefe = dynamic_cast<JefeNivel*>(n.get());
    auto* nodo = dynamic_cast<eng::Node2D*>(n.get());
    if (!jefe || !nodo) return;
    jefe->nivel = this;
    jefe->arena = arena_de(pos);
    jefe->suelo_y = pos.y;
    nodo->position = pos;
    capa_actores->add_child_node(std::move(n));
    jefe_nodo = nodo;
}

// The free cells around a boss position: along its row to the first solid cells, up its
// column to the first solid cell, down to the position's y.
eng::Rect2 Nivel::arena_de(eng::Vec2 pos) const {
    const Mapa* m = _mapa.get();
    if (!m) return {};
    // Looks 8 px above the position, because a point standing right on the floor line would fall
    // in the solid cell below.
    const Celda s = Mapa::celda_de(pos - eng::Vec2{0, 8});
    int izq = s.x, der = s.x, arriba = s.y;
    while (izq > 0 && !m->es_solido({izq - 1, s.y})) --izq;
    while (der < m->ancho - 1 && !m->es_solido({der + 1, s.y})) ++der;
    while (arriba > 0 && !m->es_solido({s.x, arriba - 1})) --arriba;
    // From cell (10, 5) with walls at columns 4 and 16 and a ceiling at row 1, the free span is
    // columns 5 to 15 and the top is row 2: 11 cells wide. Without walls the walk stops at the
    // map's edge.
    const float x = float(izq * Mapa::T), y = float(arriba * Mapa::T);
    return {x, y, float((der - izq + 1) * Mapa::T), pos.y - y};
}

// ------------------------------------------------------------------ components

bool Nivel::hay_componente(const std::string& nombre) {
    auto it = cache_.find(nombre);
    if (it != cache_.end()) return it->second;
    const bool hay = componentes::existe(nombre);
    cache_[nombre] = hay;
    return hay;
}

std::unique_ptr<eng::Node> Nivel::crear_componente(const std::string& nombre) {
    if (!hay_componente(nombre)) return nullptr;
    std::unique_ptr<eng::Node> n = componentes::crear(nombre);
    if (!n) cache_[nombre] = false;  // a factory that gives nothing is a miss from now on
    return n;
}

// ------------------------------------------------------------------ the level clock

void Nivel::_process(double delta) {
    // Stored before `tic` goes out, because the waiting coroutines add this value to their own
    // time.
    _dt = delta;
    if (_parada > 0) {
        _parada -= delta;
        // The tolerance absorbs rounding: 0.05 s at 60 frames per second ends on the third frame
        // even if a tiny remainder is left.
        if (_parada <= eng::TIME_EPS) {
            _parada = 0;
            _congelado = false;
        }
    }
    _avanzar_ambiente(delta);
    if (PiezaRecorrido* r = recorrido()) r->guardar_captura();
    tic.emit();
}

// Does not watch _gen itself, so a caller that must not act on a new room compares generations
// after waiting.
eng::Task Nivel::esperar(double s) {
    double t = 0;
    while (!eng::time_reached(t, s)) {
        co_await tic;
        t += _dt;
    }
}

eng::Task Nivel::esperar_ms(double ms) {
    const uint64_t desde = tree()->ticks_msec();
    while (static_cast<double>(tree()->ticks_msec() - desde) < ms) co_await tic;
}

double Nivel::opacidad_telon() const { return telon_ ? telon_->opacidad : 0.0; }

void Nivel::poner_telon(double o) {
    if (telon_) telon_->opacidad = std::clamp(o, 0.0, 1.0);
}

// Starts from the present opacity, so a fade that takes over from another does not jump. From 1 to
// 0 in 0.3 s, the opacity is about 0.67 at 0.1 s. The minimum duration avoids dividing by zero,
// and the last line sets the exact target.
eng::Task Nivel::fundir(double objetivo, double d) {
    const int g = _gen;
    const double desde = opacidad_telon();
    d = std::max(d, 0.001);
    double t = 0;
    while (true) {
        co_await tic;
        if (g != _gen) co_return;
        t += _dt;
        if (eng::time_reached(t, d)) break;
        poner_telon(desde + (objetivo - desde) * (t / d));
    }
    poner_telon(objetivo);
}

eng::Task Nivel::abrir_telon(double d) {
    const int g = _gen;
    co_await esperar(0.05);
    // fundir notes the generation when it starts, so without this test it would take the new
    // room's number and open that room's veil.
    if (g != _gen) co_return;
    co_await fundir(0.0, d);
}

eng::Task Nivel::camara_lenta(double factor, double segundos) {
    const int g = _gen;
    tree()->set_time_scale(_velocidad_base() * factor);
    // Waits in real time because the level clock is slowed too: at factor 0.25, one second of it
    // would last four.
    co_await esperar_ms(segundos * 1000.0);
    if (g != _gen) co_return;
    tree()->set_time_scale(_velocidad_base());
}

// The floor keeps a debug speed of 0 from stopping the level clock, on which the timed waits
// depend.
double Nivel::_velocidad_base() const { return std::max(0.05, G.debug.velocidad); }

// The ambient tint's own fades: the boss entry's on the level clock, the death's on real time.
void Nivel::_fundir_ambiente(eng::Color hacia, double dur, bool real) {
    _amb.activo = true;
    _amb.real = real;
    // Starts from the colour now on screen, so a new fade can replace a running one without a
    // jump.
    _amb.desde = _ambiente ? _ambiente->color : eng::WHITE;
    _amb.hacia = hacia;
    _amb.dur = std::max(dur, 0.001);
    _amb.t = 0;
    _amb.inicio_ms = tree() ? tree()->ticks_msec() : 0;
}

void Nivel::_avanzar_ambiente(double delta) {
    if (!_amb.activo || !_ambiente) return;
    // The real-time kind measures from its starting tick and ignores the time scale; the other
    // adds up the scaled frame time. At 0.5 s of a 2 s fade either gives k = 0.25.
    _amb.t = _amb.real ? (tree()->ticks_msec() - _amb.inicio_ms) / 1000.0 : _amb.t + delta;
    const double k = std::min(1.0, _amb.t / _amb.dur);
    _ambiente->color = _amb.desde.lerp(_amb.hacia, static_cast<float>(k));
    if (k >= 1.0) _amb.activo = false;
}

// ------------------------------------------------------------------ the veil

void Telon::_draw(eng::Canvas& c) {
    const float w = static_cast<float>(G.vw()), h = static_cast<float>(G.vh());
    if (opacidad > 0.0) {
        eng::Color col = Nivel::COLOR_TELON;
        col.a = static_cast<float>(opacidad);
        c.rect({0, 0, w, h}, col);
    }
    // Drawn after the veil so that it stays readable over it; half a line is taken off to centre
    // the text vertically.
    if (pausa) Ui::texto(c, {w / 2, h / 2 - Ui::paso(Ui::CUERPO) / 2.0f}, "PAUSA", Ui::ORO_CLARO, Ui::CUERPO, Ui::CENTRO);
}
