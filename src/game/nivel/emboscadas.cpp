// Ambushes: the attribute's parser, the trigger, barriers and ceiling, the waves, the win and the
// close at the hero's death, and the camera's framing.
#include "nivel/emboscadas.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/math/mathf.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "engine/util/rng.h"
#include "engine/util/utf8.h"
#include "fx/fx.h"
#include "nivel/mapa.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "nucleo/pantallas.h"
#include "sonido/snd.h"

namespace {

// Runs the fights that lock the hero inside a zone of the room until waves of enemies are beaten.
// leer_sala turns the room's attribute into zones, and paso then either looks for a zone to
// trigger or advances the active one, so one ambush runs at a time. A zone goes from "espera" to
// "activa", and then to "hecha" on a win or back to "espera" when closed without one. Enemies
// arrive through a delayed task, and serie_ grows whenever the running ambush changes, so a task
// from an earlier one can tell that it is stale.
RegistroComponente registro(comp::EMBOSCADAS, [] { return std::make_unique<Emboscadas>(); });

constexpr const char* HECHAS = "emboscadas_hechas";
// This list only decides where a wave's enemy appears: these types near the top of the view, any
// other on the floor. Enemies already in the room are asked through vuela() instead.
constexpr const char* VOLADORES[] = {"zamuro", "anima", "murcielago", "luzmala"};
constexpr eng::Color ANILLO_ANUNCIO{0.6f, 0.1f, 0.1f, 0.7f};
constexpr eng::Color DESTELLO_VICTORIA{1.0f, 0.95f, 0.8f, 0.5f};
constexpr float T = static_cast<float>(Mapa::T);

// A whole number at the start of a piece ("12", "-3", "7x" reads 7); no digits read as 0.
int entero(std::string_view s) {
    int v = 0;
    const char* a = s.data();
    const char* b = a + s.size();
    // from_chars accepts a minus sign but not a plus, so the plus is stepped over here. With no
    // digits, or a number too big for int, v keeps its 0.
    if (a != b && *a == '+') ++a;
    std::from_chars(a, b, v);
    return v;
}

// Two non-empty pieces joined by "-", or nothing.
bool par(std::string_view s, int& a, int& b) {
    // A minus sign is itself the separator, so neither number can come out negative. The outputs
    // are written only once both pieces are known to be present.
    const std::vector<std::string> p = eng::utf8::split(s, '-');
    if (p.size() != 2 || p[0].empty() || p[1].empty()) return false;
    a = entero(p[0]);
    b = entero(p[1]);
    return true;
}

// Dropping empty pieces means that a trailing ";" or a doubled "/" in the attribute creates no
// zone or wave.
std::vector<std::string> piezas(std::string_view s, char sep) {
    std::vector<std::string> out;
    for (std::string& p : eng::utf8::split(s, sep))
        if (!p.empty()) out.push_back(std::move(p));
    return out;
}

// A node that is not Golpeable counts as alive until it is gone or queued for deletion. The
// announcement placeholders in vivos_ depend on this.
bool muerto(eng::Node* n) {
    if (!n || n->is_queued_for_deletion()) return true;
    const auto* g = dynamic_cast<const Golpeable*>(n);
    return g && !g->vivo();
}

// The seed is fixed and the generator lives as long as the program, so the sequence repeats from
// run to run but carries on from one ambush to the next.
eng::Rng& azar() {
    static eng::Rng r{0x656d626f73ull};
    return r;
}

}  // namespace

eng::Json ZonaEmboscada::a_json() const {
    eng::Json o = eng::Json::array();
    for (const auto& ola : oleadas) o.push_back(ola);
    return {{"c0", c0}, {"c1", c1}, {"f0", f0}, {"f1", f1}, {"oleadas", o}, {"id", id}, {"estado", estado}};
}

Emboscadas::Emboscadas() : PiezaEmboscadas("emboscadas") {}

bool Emboscadas::es_volador(const std::string& tipo) {
    return std::any_of(std::begin(VOLADORES), std::end(VOLADORES), [&](const char* v) { return tipo == v; });
}

// ------------------------------------------------------------------ the attribute

std::vector<ZonaEmboscada> Emboscadas::leer_emboscada(std::string_view valor) {
    // Zones are separated by ";", waves by "/" and enemies by ",". For example
    // "3-12,2-8:zamuro,anima/luzmala" gives columns 3 to 12, rows 2 to 8, a first wave of zamuro
    // and anima, and a second of luzmala. A malformed zone is skipped without losing the others.
    std::vector<ZonaEmboscada> out;
    for (const std::string& texto : piezas(valor, ';')) {
        const std::vector<std::string> partes = eng::utf8::split(texto, ':');
        if (partes.size() != 2) continue;
        ZonaEmboscada z;
        const size_t coma = partes[0].find(',');
        if (!par(std::string_view(partes[0]).substr(0, coma), z.c0, z.c1)) continue;
        // Bad rows do not discard the zone as bad columns do: both become -1, which leer_sala
        // widens to the full height of the map.
        if (coma != std::string::npos && !par(std::string_view(partes[0]).substr(coma + 1), z.f0, z.f1)) z.f0 = z.f1 = -1;
        for (const std::string& ola : piezas(partes[1], '/')) {
            std::vector<std::string> tipos;
            for (const std::string& e : piezas(ola, ',')) {
                const size_t estrella = e.find('*');
                const std::string tipo = eng::utf8::trim(std::string_view(e).substr(0, estrella));
                // No star means one enemy. "anima*0" and "anima*x" both read as 0 and add none,
                // and larger counts stop at TOPE_CUENTA.
                const int n = estrella == std::string::npos ? 1
                                                            : std::clamp(entero(eng::utf8::trim(e.substr(estrella + 1))), 0, TOPE_CUENTA);
                if (tipo.empty()) continue;
                for (int i = 0; i < n; ++i) tipos.push_back(tipo);
            }
            // Empty waves are dropped, and so are zones left with no waves, so the rest of the
            // code can count on at least one enemy name in each wave.
            if (!tipos.empty()) z.oleadas.push_back(std::move(tipos));
        }
        if (!z.oleadas.empty()) out.push_back(std::move(z));
    }
    return out;
}

// ------------------------------------------------------------------ room build and clearing

int Emboscadas::_ultima_fila() const {
    const Nivel* n = nivel();
    const Mapa* m = n ? n->mapa() : nullptr;
    return m ? m->alto - 1 : 0;
}

void Emboscadas::leer_sala() {
    zonas_.clear();
    activa_ = -1;
    // Announcements still waiting from before this build carry the old number and will create
    // nothing.
    ++serie_;
    vivos_.clear();
    visuales_.clear();
    cuerpos_.clear();
    Nivel* n = nivel();
    if (!n) return;
    auto it = n->_sala.attrs.find("emboscada");
    if (it == n->_sala.attrs.end()) return;
    const eng::Json& hechas = G.get_meta(HECHAS);
    zonas_ = leer_emboscada(it->second);
    for (size_t i = 0; i < zonas_.size(); ++i) {
        ZonaEmboscada& z = zonas_[i];
        // The id comes from the day, the room and the zone's place among those the parser kept:
        // day 3, room 2, second zone gives "j03_s2_1". Reordering zones in a level file therefore
        // changes which one a stored win refers to.
        z.id = eng::strf("j%02d_s%d_%zu", G.jornada, G.sala, i);
        const bool hecha = hechas.is_array() && std::find(hechas.begin(), hechas.end(), eng::Json(z.id)) != hechas.end();
        z.estado = hecha ? "hecha" : "espera";
        // One missing row is enough to widen the zone to the whole height. Such a zone gets no
        // ceiling, and the camera keeps its own height.
        if (z.f0 < 0 || z.f1 < 0) {
            z.f0 = 0;
            z.f1 = _ultima_fila();
        }
        // Every component a wave names is looked up now, so no wave pays the lookup later.
        for (const auto& ola : z.oleadas)
            for (const std::string& t : ola)
                if (eng::files::is_plain_name(t)) n->hay_componente(std::string(comp::ENEMIGOS) + t);
    }
}

// The tension sound is lowered before activa_ is reset, since activa_ is what tells that it was
// raised. Only the handles are dropped; the barrier bodies belong to capa_objetos and are not
// freed here.
void Emboscadas::limpiar() {
    if (activa_ >= 0) Snd().tension(false);
    activa_ = -1;
    ++serie_;
    vivos_.clear();
    visuales_.clear();
    cuerpos_.clear();
}

// ------------------------------------------------------------------ the step

void Emboscadas::paso(double dt) {
    if (activa_ >= 0) _avanzar(dt);
    else _disparar_si_toca();
}

void Emboscadas::_disparar_si_toca() {
    const Nivel* n = nivel();
    const Jugador* j = n ? n->jugador.get() : nullptr;
    if (!j || j->muerto) return;
    // Measuring 8 pixels higher puts a hero standing exactly on the top edge of a floor tile in
    // the cell above it, not in the floor's own cell.
    const Celda c = Mapa::celda_de(j->position - eng::Vec2{0, 8});
    for (size_t i = 0; i < zonas_.size(); ++i) {
        const ZonaEmboscada& z = zonas_[i];
        if (z.estado != "espera") continue;
        // The margin makes the hero go well inside before the barriers rise at c0 and c1. A zone
        // where c1 - c0 is less than twice the margin cannot fire from here. If zones overlap, the
        // first in the list wins.
        if (c.x >= z.c0 + DISPARO_MARGEN && c.x <= z.c1 - DISPARO_MARGEN && c.y >= z.f0 && c.y <= z.f1) {
            disparar_emboscada(static_cast<int>(i));
            return;
        }
    }
}

void Emboscadas::disparar_emboscada(int indice) {
    Nivel* n = nivel();
    if (!n || activa_ >= 0 || indice < 0 || indice >= static_cast<int>(zonas_.size())) return;
    ZonaEmboscada& z = zonas_[static_cast<size_t>(indice)];
    // Only a waiting zone can start, so a won one stays won. All the checks come before the first
    // change of state, and a refused call leaves everything as it was.
    if (z.estado != "espera") return;
    const Jugador* j = n->jugador.get();
    Mapa* m = n->mapa();
    if (!j || !m) return;

    z.estado = "activa";
    if (PiezaRelatos* r = n->relatos()) r->quitar_amparo();
    activa_ = indice;
    ++serie_;
    // -1 means that no wave has begun. _avanzar relies on it to bring in the first wave even while
    // enemies that were already present are alive.
    oleada_ = -1;
    cola_.clear();
    vivos_.clear();
    visuales_.clear();
    cuerpos_.clear();
    t_ = t_ol_ = t_sig_ = 0;
    respiro_ = RESPIRO_INICIAL;
    lado_ = 0;

    // Waves that can make no enemy at all would hold the room closed for ever.
    if (!_hay_enemigo_posible(z)) {
        // This takes the whole winning path, prize included. No barrier has been planted yet, so
        // _hundir has nothing to lower.
        _abrir_emboscada();
        return;
    }

    _unir_presentes(z);

    const int fila = Mapa::celda_de(j->position - eng::Vec2{0, 8}).y;
    // A side counts as closed only if both the hero's row and the one above are solid; a single
    // open cell calls for a barrier. The test looks at the column just outside the zone, while the
    // barrier stands in the zone's own edge column.
    auto cerrado = [&](int col) { return m->es_solido({col, fila}) && m->es_solido({col, fila - 1}); };
    if (!cerrado(z.c0 - 1)) _plantar_barrera(z.c0);
    if (!cerrado(z.c1 + 1)) _plantar_barrera(z.c1);
    // Only a zone bounded both above and below gets a ceiling; one that touches the first or last
    // row of the map does not.
    if (z.f0 > 0 && z.f1 < _ultima_fila()) _plantar_techo(z);

    Snd().sfx("emboscada");
    n->sacudir(3.0, 0.25);
    if (Efectos* fx = Fx()) fx->vibrar(40);
    if (HudNivel* h = n->hud()) h->emboscada("cierra", 0, static_cast<int>(z.oleadas.size()));
    Snd().tension(true);
}

// Without the base enemy component nothing can be created. Otherwise the skeleton is enough for
// any name, and failing that at least one named type must exist.
bool Emboscadas::_hay_enemigo_posible(const ZonaEmboscada& z) {
    Nivel* n = nivel();
    if (!n->hay_componente(comp::ENEMIGO)) return false;
    if (n->hay_componente(std::string(comp::ENEMIGOS) + "esqueleto")) return true;  // any type falls back to it
    for (const auto& ola : z.oleadas)
        for (const std::string& t : ola)
            if (eng::files::is_plain_name(t) && n->hay_componente(std::string(comp::ENEMIGOS) + t)) return true;
    return false;
}

// Enemies already inside the zone count towards the cap and must fall before the first wave can
// end. The boss is left out, and so are walkers too far above or below the hero, who might never
// meet him; fliers are taken at any height.
void Emboscadas::_unir_presentes(const ZonaEmboscada& z) {
    Nivel* n = nivel();
    const Jugador* j = n->jugador.get();
    eng::SceneTree* t = tree();
    if (!t || !j) return;
    const eng::Node* jefe = n->jefe_nodo.get();
    for (eng::Node* nodo : t->get_nodes_in_group("enemigo")) {
        auto* e2 = dynamic_cast<eng::Node2D*>(nodo);
        if (!e2 || nodo == jefe || muerto(nodo)) continue;
        const Celda c = Mapa::celda_de(e2->position - eng::Vec2{0, 8});
        if (c.x < z.c0 || c.x > z.c1 || c.y < z.f0 || c.y > z.f1) continue;
        auto* e = dynamic_cast<EnemigoNivel*>(nodo);
        const bool vuela = e && e->vuela();
        if (!vuela && std::abs(e2->position.y - j->position.y) > UNIRSE_Y) continue;
        if (e) {
            e->sale_ya = true;
            if (e->estado() == "colgado") {
                e->cambiar("aviso");
                e->avisando = true;
            }
        }
        vivos_.emplace_back(nodo);
    }
}

float Emboscadas::_suelo_o(float x, float y_defecto, float alcance) const {
    const Nivel* n = nivel();
    const Jugador* j = n->jugador.get();
    // The search starts BUSCA_SUBIDA above the hero, so a ledge slightly higher than his feet is
    // found too. With no floor within reach the default height is returned.
    const float y = n->mapa()->suelo_bajo({x, (j ? j->position.y : y_defecto) - BUSCA_SUBIDA}, alcance);
    return std::isfinite(y) ? y : y_defecto;
}

void Emboscadas::_plantar_barrera(int col) {
    Nivel* n = nivel();
    const Mapa* m = n->mapa();
    const float x = col * T + T / 2;
    const float suelo = _suelo_o(x, n->jugador->position.y, 400);
    // From the floor, the height grows tile by tile until something solid lies above or
    // BARRERA_TOPE is reached, so the barrier fills the opening: three open tiles under a roof
    // give 3 * T, if the cap allows it.
    float alto = 0;
    while (alto < BARRERA_TOPE && !m->es_solido_px({x, suelo - alto - 16})) alto += T;
    alto = std::max(alto, BARRERA_MIN);

    auto cuerpo = std::make_unique<CuerpoMapa>("barrera", Jugador::CAPA_TERRENO);
    cuerpo->position = {x, suelo - alto / 2};
    cuerpo->agregar_caja({-BARRERA_ANCHO / 2, -alto / 2, BARRERA_ANCHO, alto});
    cuerpos_.emplace_back(n->capa_objetos->add_child(std::move(cuerpo)));
    // Only the drawing is random. A body taller than 190 is drawn 150 to 190 high, and one of 150
    // or less at its full height. Without effects the body still blocks the way.
    if (Efectos* fx = Fx())
        if (Barrera* b = fx->barrera({x, suelo}, std::min<double>(alto, azar().randf_range(150, 190)))) visuales_.emplace_back(b);
}

void Emboscadas::_plantar_techo(const ZonaEmboscada& z) {
    Nivel* n = nivel();
    // Both end columns count: 3 to 12 is ten tiles wide. The body is placed by its centre, while
    // the effect is given the left edge.
    const float ancho = (z.c1 - z.c0 + 1) * T;
    const float y = (z.f0 - 1) * T + 26;
    auto cuerpo = std::make_unique<CuerpoMapa>("techo", Jugador::CAPA_TERRENO);
    cuerpo->position = {z.c0 * T + ancho / 2, y};
    cuerpo->agregar_caja({-ancho / 2, -TECHO_ALTO / 2, ancho, TECHO_ALTO});
    cuerpos_.emplace_back(n->capa_objetos->add_child(std::move(cuerpo)));
    if (Efectos* fx = Fx())
        if (Techo* t = fx->techo({z.c0 * T, y}, ancho)) visuales_.emplace_back(t);
}

void Emboscadas::_avanzar(double dt) {
    Nivel* n = nivel();
    if (!n) return;
    const ZonaEmboscada& z = zonas_[static_cast<size_t>(activa_)];
    t_ += dt;
    t_ol_ += dt;
    // The dead go first, so the cap and the end-of-wave test below see only what still counts.
    std::erase_if(vivos_, [](const eng::Handle<eng::Node>& h) { return muerto(h.get()); });

    if (!cola_.empty()) {
        t_sig_ -= dt;
        // While the cap is full t_sig_ keeps falling below zero, so the next enemy is announced on
        // the very step that a place frees up.
        if (t_sig_ <= eng::TIME_EPS && static_cast<int>(vivos_.size()) < tope_vivos(G.jornada)) {
            const std::string tipo = cola_.front();
            cola_.pop_front();
            _anunciar_y_crear(tipo);
            t_sig_ = INTERVALO;
        }
        return;
    }
    // The breather below runs only once the queue is empty and nothing holds the wave. Enemies
    // present before the first wave do not delay it.
    if (!vivos_.empty() && oleada_ >= 0) {
        _soltar_rezagados();
        return;
    }
    respiro_ -= dt;
    if (respiro_ > eng::TIME_EPS) return;
    const int total = static_cast<int>(z.oleadas.size());
    // With three waves, oleada_ is 2 during the last, and 3 >= 3 ends the ambush once its breather
    // has run out.
    if (oleada_ + 1 >= total) {
        _abrir_emboscada();
        return;
    }
    // The first wave stays quiet here because closing the zone has already played the sound and
    // told the HUD about wave 0.
    if (oleada_ >= 0) {
        Snd().sfx("emboscada", 1.2, 0.6);
        n->sacudir(1.5, 0.15);
        if (HudNivel* h = n->hud()) h->emboscada("cierra", oleada_ + 1, total);
    }
    ++oleada_;
    t_ol_ = 0;
    respiro_ = RESPIRO;
    // The wave is copied, not moved, so a zone closed at the hero's death can be fought again from
    // the start.
    cola_.assign(z.oleadas[static_cast<size_t>(oleada_)].begin(), z.oleadas[static_cast<size_t>(oleada_)].end());
    t_sig_ = 0;
}

// Enemies that fled the zone, or fell far above or below, stop holding a long wave.
void Emboscadas::_soltar_rezagados() {
    if (!eng::time_reached(t_ol_, REZAGO_FUERA)) return;
    const Nivel* n = nivel();
    const Jugador* j = n->jugador.get();
    const ZonaEmboscada& z = zonas_[static_cast<size_t>(activa_)];
    // Leaving the zone releases an enemy after REZAGO_FUERA, but being far from the hero's height
    // only after REZAGO_LEJOS, both counted from the wave's start. Released enemies stay in the
    // room; they just stop holding the wave.
    const bool lejos = eng::time_reached(t_ol_, REZAGO_LEJOS);
    std::erase_if(vivos_, [&](const eng::Handle<eng::Node>& h) {
        const auto* e = dynamic_cast<const eng::Node2D*>(h.get());
        if (!e || !dynamic_cast<const Golpeable*>(e)) return false;  // an announcement still on its way
        const Celda c = Mapa::celda_de(e->position - eng::Vec2{0, 8});
        if (c.x < z.c0 || c.x > z.c1 || c.y < z.f0 || c.y > z.f1) return true;
        return lejos && j && std::abs(e->position.y - j->position.y) > LEJOS_Y;
    });
}

// ------------------------------------------------------------------ appearances

eng::Vec2 Emboscadas::_punto_de_salida(const std::string& tipo) {
    const Nivel* n = nivel();
    const Jugador* j = n->jugador.get();
    const ZonaEmboscada& z = zonas_[static_cast<size_t>(activa_)];
    // Both points are column centres two columns in from the edges: for columns 3 to 12 they are
    // 10.5 * T and 5.5 * T, the middles of columns 10 and 5.
    const float der = (z.c1 - 1.5f) * T, izq = (z.c0 + 2.5f) * T;
    int lado = lado_;
    float x = lado == 0 ? der : izq;
    if (j && std::abs(x - j->position.x) < CERCA_SALIDA) {
        lado = 1 - lado;
        x = lado == 0 ? der : izq;
    }
    // The next side is the opposite of the one really used, so the alternation continues from
    // there even after a swap away from the hero.
    lado_ = 1 - lado;
    const float y_heroe = j ? j->position.y : 0.0f;
    if (es_volador(tipo)) {
        float y = n->camara_rect().top() + 24;
        // In a zone with an upper limit a flier must not appear above its first row, where the
        // ceiling would be between it and the hero.
        if (z.f0 > 0) y = std::max(y, z.f0 * T + 24);
        return {x + static_cast<float>(azar().randf_range(-32, 32)), y};
    }
    return {x, _suelo_o(x, y_heroe, 320)};
}

void Emboscadas::_anunciar_y_crear(const std::string& tipo) {
    Nivel* n = nivel();
    const eng::Vec2 p = _punto_de_salida(tipo);
    if (Efectos* fx = Fx()) {
        fx->humo(p - eng::Vec2{0, 10}, 4);
        fx->anillo(p - eng::Vec2{0, 12}, 18, ANUNCIO, ANILLO_ANUNCIO);
    }
    // The placeholder counts for the cap and the wave's end until the enemy stands there. The
    // room owns it, so a room build during the announcement takes it away too.
    eng::Node2D* marca = n->capa_objetos->make_child<eng::Node2D>("anuncio");
    marca->position = p;
    vivos_.emplace_back(marca);
    start(_crear_tras_anuncio(tipo, p, marca, n->gen(), serie_));
}

// The type is taken by value because the caller's string is gone before the wait ends, and the
// placeholder by handle because a room build may delete it meanwhile.
eng::Task Emboscadas::_crear_tras_anuncio(std::string tipo, eng::Vec2 pos, eng::Handle<eng::Node> marca, int gen,
                                          int serie) {
    Nivel* n = nivel();
    co_await n->esperar(ANUNCIO);
    // The placeholder is removed before the stale checks, so it never outlives its announcement.
    // Swapping it for the enemy happens without another wait, so _avanzar cannot see a gap and end
    // the wave early. If no enemy is created, the place is simply released.
    if (eng::Node* m = marca.get()) m->queue_free();
    std::erase(vivos_, marca);
    if (gen != n->gen() || serie != serie_ || activa_ < 0) co_return;
    eng::Node2D* e = n->crear_enemigo(tipo, pos, {{"entrada", 0.5}, {"botin", "nada"}, {"sale_ya", true}});
    if (e) vivos_.emplace_back(e);
}

// ------------------------------------------------------------------ the end

void Emboscadas::_hundir(bool con_polvo) {
    Efectos* fx = Fx();
    for (const auto& h : visuales_) {
        eng::Node* v = h.get();
        if (auto* b = dynamic_cast<Barrera*>(v)) b->hundir();
        else if (auto* t = dynamic_cast<Techo*>(v)) t->hundir();
        else continue;
        if (con_polvo && fx) fx->polvo(static_cast<eng::Node2D*>(v)->position, 6);
    }
    // The bodies are freed at once to clear the way, while the visuals are only told to sink and
    // then forgotten.
    for (const auto& h : cuerpos_)
        if (eng::Node* c = h.get()) c->queue_free();
    visuales_.clear();
    cuerpos_.clear();
}

void Emboscadas::_abrir_emboscada() {
    Nivel* n = nivel();
    ZonaEmboscada& z = zonas_[static_cast<size_t>(activa_)];
    const Jugador* j = n->jugador.get();
    z.estado = "hecha";
    // The list is copied, extended and stored back. leer_sala looks the id up there, so the zone
    // is still won when the room is built again.
    eng::Json hechas = G.get_meta(HECHAS);
    if (!hechas.is_array()) hechas = eng::Json::array();
    hechas.push_back(z.id);
    G.set_meta(HECHAS, hechas);

    n->parar_golpe(0.1);
    n->iniciar(n->camara_lenta(0.35, 0.5));
    Efectos* fx = Fx();
    if (fx) fx->destello(DESTELLO_VICTORIA, 0.15);
    n->sacudir(3.0, 0.25);
    _hundir(true);
    Snd().sfx("candle", 0.7);
    Snd().sfx("verse", 1.2, 0.6);

    const float y_heroe = j ? j->position.y : 0.0f;
    // For columns 3 to 12 the middle is 8 * T, exactly on the border between two tiles; the extra
    // quarter pixel settles the floor search on one column.
    const float x = (z.c0 + z.c1 + 1) * T / 2 + 0.25f;
    const eng::Vec2 premio{x, _suelo_o(x, y_heroe, 320) - 12};
    n->soltar(premio, "fe_grande");
    if (G.hp <= G.hp_max() / 2) n->soltar(premio + eng::Vec2{20, 0}, "arepa");
    n->sumar_copla(COPLA_PREMIO);
    const int total = static_cast<int>(z.oleadas.size());
    if (HudNivel* h = n->hud()) h->emboscada("abre", total, total);
    Snd().tension(false);
    if (fx) fx->vibrar(60);

    const std::string id = z.id;
    activa_ = -1;
    ++serie_;
    oleada_ = -1;
    cola_.clear();
    vivos_.clear();
    if (j) n->punto_control(j->position, false);
    eng::out("EMBOSCADA_ABIERTA " + id);
    if (n->arranque() && G.sala == 0)
        if (PiezaRelatos* r = n->relatos()) r->golpe_de_cierre();
}

// No win is stored and no prize given, so the zone can fire again from its first wave. Enemies
// already created are not removed; any still inside are counted again by _unir_presentes.
void Emboscadas::cerrar_sin_ganar() {
    if (activa_ < 0) return;
    zonas_[static_cast<size_t>(activa_)].estado = "espera";
    _hundir(false);
    Snd().tension(false);
    activa_ = -1;
    ++serie_;
    oleada_ = -1;
    cola_.clear();
    vivos_.clear();
}

// ------------------------------------------------------------------ camera and read-outs

eng::Vec2 Emboscadas::centro(float cam_y) const {
    const Nivel* n = nivel();
    if (activa_ < 0 || !n) return {0, cam_y};
    const ZonaEmboscada& z = zonas_[static_cast<size_t>(activa_)];
    const float x0 = z.c0 * T, x1 = (z.c1 + 1) * T;
    // The width of the view in world pixels: 640 at zoom 2 shows 320. The lower bound on the zoom
    // avoids a division by zero.
    const float vista = static_cast<float>(G.vw() / std::max(0.01, n->zoom()));
    float x = (x0 + x1) / 2;
    // A zone that fits in the view is centred. A wider one follows the hero without showing past
    // its edges: from 0 to 800 with a view of 640, x stays between 320 and 480. The test also
    // keeps the clamp's limits in order.
    if (x1 - x0 > vista) {
        const Jugador* j = n->jugador.get();
        x = std::clamp(j ? j->position.x : x, x0 + vista / 2, x1 - vista / 2);
    }
    float y = cam_y;
    if (z.f0 > 0 || z.f1 < _ultima_fila()) y = (z.f0 * T + (z.f1 + 1) * T) / 2;
    return {x, y};
}

eng::Json Emboscadas::registro() const {
    if (activa_ < 0) return eng::Json::object();
    const ZonaEmboscada& z = zonas_[static_cast<size_t>(activa_)];
    eng::Json vivos = eng::Json::array();
    // Placeholders of enemies still being announced are listed here too, since they share vivos_.
    for (const auto& h : vivos_) vivos.push_back(h.id());
    return {{"e", z.a_json()},
            {"oleada", oleada_},
            {"cola", eng::Json(std::vector<std::string>(cola_.begin(), cola_.end()))},
            {"vivos", vivos},
            {"t", t_},
            {"t_ol", t_ol_},
            {"t_sig", t_sig_},
            {"respiro", respiro_},
            {"lado", lado_},
            {"total", static_cast<int>(z.oleadas.size())}};
}

eng::Json Emboscadas::zonas() const {
    eng::Json out = eng::Json::array();
    for (const ZonaEmboscada& z : zonas_) out.push_back(z.a_json());
    return out;
}
