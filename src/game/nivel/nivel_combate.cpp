// Who is hurt: the hero's side through golpear, the enemies' side through herir_jugador; and
// around them the world services every actor calls: hit-stop, shake, the song meter, the song
// attack, clearing enemy shots, the projectile, hazard, enemy and loot factories, the view.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/util/files.h"
#include "fx/fx.h"
#include "nucleo/g.h"
#include "nivel/nivel.h"
#include "sonido/snd.h"

namespace {

// Pairs an origin name with its feel. The name is a view, which is fine for string literals that
// live as long as the program; a row built from a temporary string would dangle.
struct FilaGrado {
    std::string_view origen;
    Grado g;
};
// Row order matters: grado_de reaches the fourth row by index as its fallback, so inserting or
// moving rows changes how an unlisted origin feels.
constexpr std::array<FilaGrado, 6> GRADOS{{
    {"machete", {0.06, 2.0, 0.08, 14}},
    {"machete_fuerte", {0.1, 3.5, 0.14, 28}},
    {"latigo", {0.045, 1.5, 0.07, 14}},
    {"china", {0.025, 0.6, 0.04, 8}},
    {"china_bendita", {0.05, 1.5, 0.1, 15}},
    {"copla", {0, 0, 0, 0}},
}};

// Ceiling applied when the freeze is read, not while hits are summed: a parada of 0.1 on a boss's
// death grows to (0.1 + 0.03) * 1.25 = 0.1625 and comes out as 0.12.
constexpr double PARADA_MAX = 0.12;
constexpr double SACUDIDA_MIN = 0.05;
constexpr double PARADA_ROTURA = 0.045;  // the machete broke only blocks or shots
constexpr eng::Color CHISPA_TIRO{1.0f, 0.85f, 0.6f};
constexpr eng::Color NUMERO_FUERTE{1.0f, 0.86f, 0.4f};
constexpr eng::Color NUMERO_COPLA{1.0f, 0.9f, 0.5f};
constexpr int DANO_COPLA = 12;

// Tells whether the caller's list already holds this node. It compares ids, so the entries' nodes
// need not be reached, and some may be gone by now.
bool en(const ListaGolpes& ya, const eng::Node* n) {
    return std::any_of(ya.begin(), ya.end(), [n](const eng::Handle<eng::Node>& h) { return h.id() == n->id(); });
}

// Where a hit lands: the middle of the overlap, or the box's centre when they only touch.
eng::Vec2 punto_impacto(eng::Rect2 a, eng::Rect2 caja) {
    // A rect {0, 0, 10, 10} against a box {6, 4, 10, 10} overlaps in {6, 4, 4, 6}, so the spark
    // goes at (8, 7).
    const eng::Rect2 i = a.intersection(caja);
    return i.has_area() ? i.center() : caja.center();
}

// An enemy shot's box: its own, else a square of half side radio x escala around it.
eng::Rect2 caja_tiro(eng::Node2D* t) {
    // The shot's own box wins over its settings. Without it, radio 4 and escala 1.5 give a half
    // side of 6, a 12 by 12 square; the defaults 6 and 1 give the same size.
    if (auto* r = dynamic_cast<Rompible*>(t)) return r->caja();
    double radio = 6, escala = 1;
    if (auto* a = dynamic_cast<ActorConfigurado*>(t)) {
        radio = eng::jsonu::num(a->c, "radio", 6.0);
        escala = eng::jsonu::num(a->c, "escala", 1.0);
    }
    const float m = static_cast<float>(radio * escala);
    return {t->position.x - m, t->position.y - m, 2 * m, 2 * m};
}

// Breaking is opt-in: a shot without settings, or whose settings lack the key, can't be hit by
// golpear.
bool tiro_rompible(eng::Node* t) {
    auto* a = dynamic_cast<ActorConfigurado*>(t);
    return a && eng::jsonu::boolean(a->c, "rompible", false);
}

// The node is only queued for deletion and may still turn up in its group, which is why the loops
// here skip queued nodes.
void quitar_tiro(eng::Node2D* t) {
    if (Efectos* fx = Fx()) fx->chispas(t->position, CHISPA_TIRO, 5, 90);
    t->queue_free();
}

}  // namespace

// ------------------------------------------------------------------ grades

const Grado& grado_de(std::string_view origen, int dmg) {
    // Only the local view is renamed. The caller's origen stays "machete", so a heavy blow still
    // fills the song meter and still gets the block-breaking pause in golpear.
    if (origen == "machete" && dmg >= 4) origen = "machete_fuerte";
    for (const FilaGrado& f : GRADOS)
        if (f.origen == origen) return f.g;
    // An unlisted origin feels like "china" instead of failing.
    return GRADOS[3].g;
}

// Folds one hit into the swing's total by keeping the strongest value of each field. Nothing is
// added up across targets, so striking five enemies freezes the game no longer than the hardest
// single hit.
void Sensacion::sumar(const Grado& g, bool mata, bool jefe) {
    double p = g.parada + (mata ? 0.03 : 0.0);
    // The boss factor comes after the kill bonus and scales it too: 0.06 becomes 0.09 on a kill
    // and 0.1125 if the victim is a boss.
    if (jefe) p *= 1.25;
    const double f = g.fuerza + (mata ? 1.0 : 0.0);
    // A kill adds 1 to the strength even for a grade of zeros, so it needs a duration for that
    // shake to last.
    const double t = (mata && g.tiempo == 0) ? 0.08 : g.tiempo;
    const int v = g.vibra + (mata ? 12 : 0);
    parada = std::max(parada, p);
    fuerza = std::max(fuerza, f);
    tiempo = std::max(tiempo, t);
    vibra = std::max(vibra, v);
}

double Sensacion::parada_final() const { return std::min(parada, PARADA_MAX); }
double Sensacion::tiempo_final() const { return std::max(tiempo, SACUDIDA_MIN); }

// Expects u from 0 to 1. In good health the limits are 0.1 arepa, 0.65 fe and 0.8 fe_grande, with
// nothing above. In low health arepa takes 0.3 and k = 0.7 / 0.9 shrinks the rest in proportion,
// giving about 0.728 and 0.844.
std::string botin_al_azar(double u, bool vida_baja) {
    const double arepa = vida_baja ? 0.3 : 0.1;
    if (u < arepa) return "arepa";
    const double k = (1.0 - arepa) / 0.9;
    if (u < arepa + 0.55 * k) return "fe";
    if (u < arepa + 0.7 * k) return "fe_grande";
    return "";
}

// ------------------------------------------------------------------ the hero's side

int Nivel::golpear(eng::Rect2 rect, int dmg, int dir, ListaGolpes& ya, const std::string& origen) {
    // Makes three passes with one rect, over enemies, breakables and breakable shots, and returns
    // how many new targets were struck. The caller owns ya and can pass it again during the same
    // swing, so a target already struck isn't struck twice.
    if (estado == "transicion" || estado == "muerte" || !tree()) return 0;
    int cuenta = 0, enemigos = 0;
    Sensacion s;
    const Grado& grado = grado_de(origen, dmg);
    Efectos* fx = Fx();

    for (eng::Node* n : tree()->get_nodes_in_group("enemigo")) {
        auto* g = dynamic_cast<Golpeable*>(n);
        if (!g || n->is_queued_for_deletion() || en(ya, n)) continue;
        const eng::Rect2 caja = g->caja();
        if (!caja.intersects(rect)) continue;
        // A refused hit is left out of ya and of the count, so a later call with the same list may
        // still land on that enemy.
        if (!g->recibir(dmg, dir, origen)) continue;
        ya.push_back(eng::Handle<eng::Node>(n));
        ++cuenta;
        ++enemigos;
        // Read after recibir, since this very blow may have killed it; the kill raises both the
        // impact effect and the feel.
        const bool mata = !g->vivo();
        auto* jefe = dynamic_cast<JefeNivel*>(n);
        if (fx) {
            std::string materia = g->materia();
            if (materia.empty()) materia = "carne";
            const double fuerza = mata ? 2 : (dmg >= 4 ? 1 : 0);
            fx->impacto(punto_impacto(rect, caja), dir, materia, fuerza, g->color_sangre().value_or(eng::TRANSPARENT),
                        jefe ? jefe->sangre_por_golpe() : -1);
            fx->numero({caja.center().x, caja.top() - 4}, dmg, dmg >= 4 ? NUMERO_FUERTE : eng::WHITE);
        }
        s.sumar(grado, mata, jefe != nullptr);
    }
    bool roto = false;
    for (eng::Node* n : tree()->get_nodes_in_group("rompible")) {
        auto* r = dynamic_cast<Rompible*>(n);
        if (!r || n->is_queued_for_deletion() || en(ya, n)) continue;
        const eng::Rect2 caja = r->caja();
        if (!caja.intersects(rect)) continue;
        // Breakables can't refuse as enemies do: overlap is enough. The handle is stored before
        // romper runs, while the node is still untouched.
        ya.push_back(eng::Handle<eng::Node>(n));
        ++cuenta;
        roto = true;
        if (fx) fx->golpe(punto_impacto(rect, caja), dir, false);
        r->romper(dir);
    }
    for (eng::Node* n : tree()->get_nodes_in_group("tiro_e")) {
        auto* t = dynamic_cast<eng::Node2D*>(n);
        if (!t || n->is_queued_for_deletion() || en(ya, n) || !tiro_rompible(n)) continue;
        if (!caja_tiro(t).intersects(rect)) continue;
        ya.push_back(eng::Handle<eng::Node>(n));
        ++cuenta;
        roto = true;
        // A shot that knows how to break does so its own way; the others get the plain sparks and
        // removal.
        if (auto* r = dynamic_cast<Rompible*>(n)) r->romper(dir);
        else quitar_tiro(t);
    }

    // Feel is applied once per call, after the merge. The meter instead grows per enemy: three
    // struck by the machete ask for 12 points, three by the latigo for 6, and other origins for
    // none.
    if (enemigos > 0) {
        if (s.parada > 0) parar_golpe(s.parada_final());
        if (s.fuerza > 0) sacudir(s.fuerza, s.tiempo_final());
        if (s.vibra > 0 && fx) fx->vibrar(s.vibra);
        if (origen == "machete") sumar_copla(4.0 * enemigos);
        else if (origen == "latigo") sumar_copla(2.0 * enemigos);
        if (_arranque) arma_usada(origen, true);
    } else if (roto && origen == "machete") {
        parar_golpe(PARADA_ROTURA);
    }
    return cuenta;
}

// ------------------------------------------------------------------ the enemies' side

bool Nivel::herir_jugador(eng::Rect2 rect, int dmg, double desde_x, std::source_location donde) {
    // Outside normal play and the boss fight the hero can't be hurt through here, which covers
    // cutscenes, victory, death and transitions.
    Jugador* j = jugador.get();
    if (!j || (estado != "jugando" && estado != "jefe")) return false;
    if (!rect.intersects(j->caja())) return false;
    JefeNivel* b = estado == "jefe" ? jefe() : nullptr;
    // The boss may change the damage, so the amount first asked for is kept; anotar_dano receives
    // that one, along with whether the hero really took the hit.
    const int pedido = dmg;
    if (b) dmg = b->ajustar_dano(dmg);
    const bool herido = j->herir(dmg, desde_x);
    if (b)  // asked again: the hit may have ended the hero and the room with him
        if (JefeNivel* aun = jefe()) aun->anotar_dano(pedido, herido, std::source_location::current(), donde);
    if (!herido) return false;
    _al_herir(dmg, desde_x);
    return true;
}

// Takes the damage after the boss's adjustment. A hit of 2 gives a 0.6 vignette and a shake of
// 4.5; a hit of 4 or more gives the full vignette.
void Nivel::_al_herir(int dmg, double desde_x) {
    Jugador* j = jugador.get();
    if (HudNivel* h = hud()) h->vineta_dano(dmg <= 2 ? 0.6 : dmg == 3 ? 0.8 : 1.0);
    parar_golpe(0.07);
    sacudir(3.5 + 0.5 * dmg, 0.2);
    if (Efectos* fx = Fx()) {
        if (j) {
            // Blood flies away from the source. When both share the same x there is no side to
            // choose, so it goes behind the hero's back.
            const int lado = j->position.x != desde_x ? (j->position.x > desde_x ? 1 : -1) : -j->dir;
            fx->sangre(j->centro(), lado, 14);
        }
        fx->vibrar(40 + 15 * dmg);
    }
    Snd().atenuar(0.6, 0.1);
    start(_restaurar_musica(_gen));
}

// Brings the music back half a second after a hit. It gives up if _gen has moved on or the hero is
// dead, so a late task doesn't touch the sound of another scene.
eng::Task Nivel::_restaurar_musica(int g) {
    co_await esperar(0.5);
    const Jugador* j = jugador.get();
    if (g != _gen || !j || j->muerto) co_return;
    Snd().atenuar(_atenuacion_normal(), 0.3);
}

// ------------------------------------------------------------------ feel

void Nivel::parar_golpe(double dur) {
    // Pauses overlap instead of adding up: asking for 0.045 while 0.12 is pending leaves 0.12.
    _parada = std::max(_parada, dur);
    _congelado = true;
}

void Nivel::sacudir(double fuerza, double dur) {
    // A weaker shake can't cut a stronger one short. An equal or stronger one takes over and
    // restarts the clock.
    if (fuerza < _sac_fuerza && _sac_t > 0) return;
    _sac_fuerza = fuerza;
    // Keeps the duration above zero whatever is asked.
    _sac_dur = std::max(dur, 0.01);
    _sac_t = _sac_dur;
}

void Nivel::sumar_copla(double n) {
    // Without "copla" the meter doesn't move. With "silbido" gains double before the clamp, so 95
    // plus 4 stops at 100.
    if (!G.tiene("copla")) return;
    if (G.tiene("silbido")) n *= 2;
    G.copla = std::clamp(G.copla + n, 0.0, 100.0);
}

// Strikes enemies within the view plus 16 px, pushing them away from pos. It doesn't go through
// golpear, so the song attack adds nothing to its own meter.
void Nivel::copla_desatada(eng::Vec2 pos) {
    if (!tree()) return;
    const eng::Rect2 alcance = camara_rect().grow(16);
    Efectos* fx = Fx();
    for (eng::Node* n : tree()->get_nodes_in_group("enemigo")) {
        auto* g = dynamic_cast<Golpeable*>(n);
        if (!g || n->is_queued_for_deletion()) continue;
        const eng::Rect2 caja = g->caja();
        if (!caja.intersects(alcance)) continue;
        const int lado = caja.center().x >= pos.x ? 1 : -1;
        if (!g->recibir(DANO_COPLA, lado, "copla")) continue;
        if (fx) {
            fx->golpe(caja.center(), lado, true);
            fx->numero({caja.center().x, caja.top() - 4}, DANO_COPLA, NUMERO_COPLA);
        }
    }
    // Removes enemy shots across the whole level, breakable or not, including those beyond the
    // range used for enemies.
    limpiar_tiros_enemigos();
    if (fx) fx->destello(eng::Color(1.0f, 0.95f, 0.75f), 0.18);
    sacudir(4.0, 0.3);
}

void Nivel::limpiar_tiros_enemigos() {
    if (!tree()) return;
    for (eng::Node* n : tree()->get_nodes_in_group("tiro_e"))
        if (auto* t = dynamic_cast<eng::Node2D*>(n); t && !t->is_queued_for_deletion()) quitar_tiro(t);
}

// ------------------------------------------------------------------ factories

bool Nivel::puede_disparar() { return hay_componente(comp::TIRO); }

// Shared by shots and hazards. The layer becomes the owner; the raw pointer returned is only for
// the caller's further setup and is null when there is no layer or the component isn't a Node2D.
eng::Node2D* Nivel::_crear_en_tiros(const char* componente, const eng::Json& c) {
    if (!capa_tiros) return nullptr;
    std::unique_ptr<eng::Node> n = crear_componente(componente);
    auto* n2 = dynamic_cast<eng::Node2D*>(n.get());
    if (!n2) return nullptr;  // a stray instance is freed here
    if (auto* a = dynamic_cast<ActorConfigurado*>(n.get())) {
        a->nivel = this;
        // The level and settings are set before the node joins the layer, so it enters with both
        // in place. Settings that aren't an object become an empty one, and later key lookups find
        // their defaults.
        a->c = c.is_object() ? c : eng::Json::object();
    } else if (auto* a2 = dynamic_cast<ActorNivel*>(n.get())) {
        a2->nivel = this;
    }
    capa_tiros->add_child_node(std::move(n));
    return n2;
}

eng::Node2D* Nivel::disparar(const eng::Json& c) { return _crear_en_tiros(comp::TIRO, c); }

eng::Node2D* Nivel::peligro(const eng::Json& c) { return _crear_en_tiros(comp::PELIGRO, c); }

eng::Node2D* Nivel::crear_enemigo(const std::string& tipo, eng::Vec2 pos, const eng::Json& extra) {
    if (!capa_actores || !hay_componente(comp::ENEMIGO)) return nullptr;
    const std::string esqueleto = std::string(comp::ENEMIGOS) + "esqueleto";
    std::string ruta = std::string(comp::ENEMIGOS) + tipo;
    // The type becomes part of a component path, so its name is checked before the path is looked
    // up. A bad or unknown name gives a skeleton.
    if (!eng::files::is_plain_name(tipo) || !hay_componente(ruta)) ruta = esqueleto;
    std::unique_ptr<eng::Node> n = crear_componente(ruta);
    // A type whose component builds nothing is a miss from now on, and a skeleton this time too.
    if (!n && ruta != esqueleto) n = crear_componente(esqueleto);
    auto* n2 = dynamic_cast<eng::Node2D*>(n.get());
    if (!n2) return nullptr;
    n2->position = pos;
    if (auto* e = dynamic_cast<EnemigoNivel*>(n.get())) {
        e->nivel = this;
        // The extra values go in after the position and the level but before the enemy joins the
        // actors, so it starts out with them.
        if (extra.is_object())
            for (auto it = extra.begin(); it != extra.end(); ++it) e->poner(it.key(), it.value());
    } else if (auto* a = dynamic_cast<ActorNivel*>(n.get())) {
        a->nivel = this;
    }
    capa_actores->add_child_node(std::move(n));
    return n2;
}

// An empty name asks for a random drop, while "nada" forces none. Low health means under 30%: 2 of
// 8 counts (20 < 24), 3 of 8 doesn't. The draw may also come out empty, hence the second check.
void Nivel::soltar(eng::Vec2 pos, const std::string& que) {
    std::string k = que;
    if (k.empty()) k = botin_al_azar(_azar.randf(), G.hp * 10 < G.hp_max() * 3);
    if (k == "velita") k = "fe_grande";
    if (k.empty() || k == "nada") return;
    crear_objeto("recogible", pos, {{"que", k}});
}

// ------------------------------------------------------------------ the view

eng::Rect2 Nivel::camara_rect() const {
    // Half the view lies on either side of the centre: a centre of (200, 100) with a 320 by 180
    // view starts at (40, 10).
    const eng::Vec2 v = _vista();
    return {_cam_centro.x - v.x / 2, _cam_centro.y - v.y / 2, v.x, v.y};
}

bool Nivel::en_pantalla(eng::Vec2 p, double margen) const {
    const eng::Rect2 r = camara_rect().grow(static_cast<float>(margen));
    // Points exactly on an edge count as on screen.
    return p.x >= r.left() && p.x <= r.right() && p.y >= r.top() && p.y <= r.bottom();
}

void Nivel::aviso(const std::string& texto, double dur) {
    if (HudNivel* h = hud()) h->aviso(texto, dur);
}
