// The background's configuration, layer stack, light, fog, cross-fade and per-frame update.
#include "nivel/fondo.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/camera2d.h"
#include "engine/math/mathf.h"
#include "engine/platform/display.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "nivel/fondo_arte.h"
#include "nivel/fondo_dibujo.h"
#include "nivel/mapa.h"
#include "nivel/mapa_dibujo.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "nucleo/pantallas.h"

namespace {

// A namespace-scope object: its constructor hands over the key and the factory without any call
// from this code, and each run of the lambda makes a fresh Fondo.
RegistroComponente registro(comp::FONDO, [] { return std::make_unique<Fondo>(); });

// A logical size below this in either direction is not taken as a real view: _montar falls back to
// 640x360 and _process does not rebuild for it.
constexpr float VISTA_MIN = 16.0f;

// Fog bands: strength, seeds, band centres (fractions of the view height), drifts.
constexpr double NIEBLA_ALFA = 0.14, NIEBLA_ALFA_DENSA = 0.34, NIEBLA_FRENTE_ALFA = 0.13;
// The seed is also the cache key of the texture ("niebla:11"), so two bands given the same seed
// would share one picture.
constexpr int NIEBLA_SEMILLA = 11, NIEBLA_FRENTE_SEMILLA = 29;
constexpr double NIEBLA_CENTRO = 0.74, NIEBLA_FRENTE_CENTRO = 0.96;
// Only the back band repeats vertically; the front one passes 0, which leaves its vertical repeat
// size at zero.
constexpr int NIEBLA_PERIODO_V = 3;  // texture heights
constexpr eng::Vec2 FACTOR_NIEBLA{0.6f, 0.6f}, FACTOR_NIEBLA_FRENTE{1.15f, 1.0f};
constexpr eng::Vec2 DERIVA_NIEBLA{-7, 0}, DERIVA_NIEBLA_FRENTE{10, 0};

// The fog that thickens while the hero waits (days 2 and 7).
constexpr double QUIETO_VEL = 10.0, QUIETO_T = 2.0, NIEBLA_DENSA = 1.6;
// Change per second, towards NIEBLA_DENSA and back: 1.0 to 1.6 takes 0.6 / 0.4 = 1.5 s, the return
// 0.6 / 1.5 = 0.4 s.
constexpr double NIEBLA_SUBE = 0.4, NIEBLA_BAJA = 1.5;

// The breathing far sky of day 10.
constexpr double RESPIRO = 0.04, RESPIRO_HZ = 1.1;

// ---- class-wide caches: they outlive the rooms ----
struct Caches {
    std::unordered_map<std::string, fondo_arte::Bordes> bordes;
    // Keyed by theme and ambient colour together, because the gradient is painted from both.
    std::unordered_map<std::string, fondo_arte::Cielo> degradado;
    // Skies, faded images, fog and silhouettes, laid out for drawing.
    std::unordered_map<std::string, std::shared_ptr<fondo::Lamina>> laminas;
};
Caches& caches() {
    static Caches c;
    return c;
}

// `hacer` runs only on a miss, so the key must name everything the picture depends on; otherwise a
// later caller gets an earlier caller's picture. The shared pointer lets a layer keep its picture
// after the cache is emptied.
std::shared_ptr<fondo::Lamina> lamina_de(const std::string& clave, const std::function<eng::Image()>& hacer) {
    auto& m = caches().laminas;
    auto it = m.find(clave);
    if (it == m.end()) it = m.emplace(clave, std::make_shared<fondo::Lamina>(hacer())).first;
    return it->second;
}

// Six hex digits, so (255, 128, 0) gives "ff8000". Alpha is left out: colours that differ only in
// alpha share a key.
std::string clave_color(eng::Color c) { return eng::strf("%02x%02x%02x", c.r8(), c.g8(), c.b8()); }

}  // namespace

namespace fondo {

std::string tipo_de_sala(const std::string& particulas, bool oscuro) {
    static const char* AL_AIRE_LIBRE[] = {"luciernagas", "hojas", "ceniza", "lluvia"};
    // Only a dark room swaps its particles, and only these four kinds; "niebla", for instance,
    // passes through unchanged even in the dark.
    if (oscuro)
        for (const char* k : AL_AIRE_LIBRE)
            if (particulas == k) return "polvo";
    return particulas;
}

eng::Color luz_reposo(eng::Color amb, bool oscuro, bool noche) {
    // Night wins over dark. Dividing by the ambient colour means that light times ambient gives
    // NOCHE again: with an ambient red of 0.5 the factor is twice NOCHE.r. The 0.05 floor avoids a
    // division by zero and limits the boost to 20 times.
    if (noche)
        return {NOCHE.r / std::max(0.05f, amb.r), NOCHE.g / std::max(0.05f, amb.g), NOCHE.b / std::max(0.05f, amb.b),
                1.0f};
    return oscuro ? ATENUADO : eng::WHITE;
}

}  // namespace fondo

using namespace fondo;

// ------------------------------------------------------------------ life

Fondo::Fondo() : eng::Node2D("fondo"), rng_(0x6f6e646fULL) {}
Fondo::~Fondo() = default;

// Layers already built hold their own shared pointers and go on drawing; only the next lookups
// have to make the pictures again.
void Fondo::vaciar_caches() {
    caches().bordes.clear();
    caches().degradado.clear();
    caches().laminas.clear();
}

// Null when there is no level or when the node is of another type, so callers test the result.
Nivel* Fondo::_nivel() const { return dynamic_cast<Nivel*>(nivel.get()); }

eng::Color Fondo::_ambiente() const {
    Nivel* n = _nivel();
    return n && n->_ambiente ? n->_ambiente->color : eng::WHITE;
}

eng::Vec2 Fondo::esquina() const {
    eng::Camera2D* cam = eng::Camera2D::current();
    if (!cam) return {};
    const eng::Vec2 c = cam->view_corner(eng::Display::get().logical_size());
    // Halves round away from zero on both sides of the origin: 2.5 becomes 3 and -2.5 becomes -3.
    return {static_cast<float>(eng::round_half_away(c.x)), static_cast<float>(eng::round_half_away(c.y))};
}

eng::TexturePtr Fondo::_tex(const std::string& ruta) const { return G.tex(ruta); }

// Stores the room's settings, then builds. The order matters: tipo_ reads oscuro_, the seed reads
// tema_ and alto_px_, and _montar draws random numbers, so the generator has to be seeded before
// it runs.
void Fondo::configurar(const ConfigFondo& cfg) {
    cfg_ = cfg;
    configurado_ = true;
    tema_ = cfg.fila.tema.empty() ? std::string("j01") : std::string(cfg.fila.tema);
    amb_ = cfg.fila.ambiente;
    oscuro_ = cfg.oscuro;
    noche_ = cfg.noche;
    // Held at 1 or more: the seed below casts it to an unsigned integer, which is undefined for a
    // negative float.
    alto_px_ = std::max(1.0f, cfg.tam.y);
    dia_ = G.jornada;
    tipo_ = tipo_de_sala(std::string(cfg.fila.particulas), oscuro_);
    // Each room of a theme draws its own motes and storm, the same on every run.
    rng_.set_seed(fondo_arte::hash_tema(tema_) ^ (static_cast<uint64_t>(alto_px_) * 0x9e3779b97f4a7c15ULL) ^
                  static_cast<uint64_t>(std::max(1.0f, cfg.tam.x)));
    _montar();
}

void Fondo::_exit_tree() {
    // A room freed during a near strike's brightening leaves the level's next room to set
    // its own tint; nothing here outlives the room.
    rayo_cercano_ = 0;
}

// ------------------------------------------------------------------ build

eng::ParallaxLayer* Fondo::_nueva_capa(const std::string& nombre, eng::Vec2 factor, int z) {
    auto* capa = make_child<eng::ParallaxLayer>(nombre);
    capa->scroll_scale = factor;
    capa->z_index = z;
    // The layer's z is absolute, so its place in the drawing order does not shift with the z of
    // the background node or its parents.
    capa->z_as_relative = false;
    return capa;
}

// Builds the whole stack from what configurar stored, and runs again from _process when the view
// changes size. It must therefore leave no trace of the previous stack, and it can be called at
// any moment, even in the middle of a fade or a strike.
void Fondo::_montar() {
    // A rebuild in the middle of a near strike first puts the level's tint back: the saved
    // colour would otherwise be lost and the room would stay brightened.
    if (rayo_cercano_ > 0) _reponer_ambiente();
    // Freed nodes can stay in the tree for a while, marked for deletion, beside the new ones. The
    // handles are reset below so that an optional layer not rebuilt this time reads as absent.
    for (const auto& ch : children()) ch->queue_free();
    motas_.clear();
    lejos_.reset(), medio_.reset(), niebla_.reset(), niebla_frente_.reset(), pantalla_.reset(), frente_.reset();
    sobre_.reset(), viejo_.reset(), brillo_.reset();

    const eng::Vec2 v = eng::Display::get().logical_size();
    vista_ = is_inside_tree() && v.x >= VISTA_MIN && v.y >= VISTA_MIN ? v : eng::Vec2{640, 360};
    // The field reaches MARGEN beyond the view on each side; since it starts at -MARGEN, the size
    // grows by twice that.
    campo_ = {-static_cast<float>(MARGEN), -static_cast<float>(MARGEN), vista_.x + 2 * static_cast<float>(MARGEN),
              vista_.y + 2 * static_cast<float>(MARGEN)};
    // The camera corner's y when the view rests on the room's bottom: a room 540 high in a 360
    // view gives 180. It is negative for a room lower than the view.
    cam_baja_ = alto_px_ - vista_.y;

    // Light and fog colour come before the layers, whose builders read them.
    luz_base_ = luz_reposo(amb_, oscuro_, noche_);
    col_niebla_ = amb_.lerp(eng::WHITE, 0.55f).with_alpha(1.0f);

    // The far layer goes first: it sets col_suelo_, which the middle layer uses as its floor
    // colour.
    _crear_lejos();
    _crear_medio();
    _crear_niebla();

    // Factor 0 keeps this layer fixed to the screen. The two mote nodes get absolute depths of
    // their own, so one draws behind and the other in front although both hang from the same
    // layer.
    auto* pantalla = _nueva_capa("pantalla", {0, 0}, 0);
    pantalla_ = pantalla;
    auto* detras = pantalla->make_child<Motas>(*this, false);
    detras->z_index = Z_MOTAS_DETRAS;
    detras->z_as_relative = false;
    brillo_ = pantalla->make_child<Brillo>(*this);
    auto* delante = pantalla->make_child<Motas>(*this, true);
    delante->z_index = Z_MOTAS_DELANTE;
    delante->z_as_relative = false;
    _crear_motas();
    _crear_frente();

    // A rebuild during a cross-fade ends it: the far layer has just been made at full light from
    // lejos_nombre_, so there is nothing left to blend.
    mezcla_ = 0;
    mezcla_dur_ = 0;
    rayo_ = 0;
    rayo_espera_ = rng_.randf_range(4, 9);
    trueno_ = -1;
}

Fondo::Imagen* Fondo::_poner_imagen(eng::ParallaxLayer* capa, const std::shared_ptr<fondo::Lamina>& lam, eng::Color cielo,
                                    eng::Color suelo, double elev) {
    const float w = static_cast<float>(lam->ancho()), h = static_cast<float>(lam->alto());
    // Repeats sideways at its own width; the zero height means no vertical repeat.
    capa->repeat_size = {w, 0};
    // Places the picture's bottom `elev` above the view's bottom when the camera is at its lowest.
    // With a view of 360, a height of 200, factor 0.5 and cam_baja_ 180, the offset is 160 + 90 =
    // 250; the camera's shift takes the 90 back and the picture spans 160 to 360.
    capa->scroll_offset = {0, static_cast<float>(vista_.y - h - elev + capa->scroll_scale.y * cam_baja_)};
    auto* im = capa->make_child<Imagen>(*this, capa->scroll_scale == FACTOR_LEJOS);
    im->lamina = lam;
    im->tam = {w, h};
    im->cielo = cielo;
    im->suelo = suelo;
    return im;
}

void Fondo::_crear_lejos() {
    // A name left by cambiar_lejos_si survives rebuilds, so a change of view size keeps the sky
    // that was faded in.
    const std::string nombre = lejos_nombre_.empty() ? tema_ : lejos_nombre_;
    const std::string ruta = "bg/" + nombre + "_lejos.png";
    eng::TexturePtr tex = _tex(ruta);
    if (!tex && !lejos_nombre_.empty()) tex = _tex("bg/" + tema_ + "_lejos.png");
    auto* capa = _nueva_capa("lejos", FACTOR_LEJOS, Z_LEJOS);
    lejos_ = capa;
    eng::Color cielo, suelo;
    std::shared_ptr<fondo::Lamina> dibujo;
    if (tex) {
        const fondo_arte::Bordes b = Imagen::bordes_de(ruta, tex, amb_);
        cielo = b.arriba;
        suelo = b.abajo;
        dibujo = Imagen::con_fundido(ruta, tex, cielo);
    } else {
        const std::string clave = tema_ + ":" + clave_color(amb_);
        auto& cache = caches().degradado;
        auto it = cache.find(clave);
        if (it == cache.end()) it = cache.emplace(clave, fondo_arte::degradado(tema_, amb_)).first;
        // References into an unordered_map stay valid when other entries are added, and the lambda
        // below runs, if at all, before lamina_de returns, so capturing `c` by reference holds.
        const fondo_arte::Cielo& c = it->second;
        cielo = c.arriba;
        suelo = c.suelo;
        dibujo = lamina_de("cielo:" + clave, [&] { return fondo_arte::con_fundido(c.img, c.arriba); });
    }
    // No picture leaves the layer empty; _poner_luz then finds no image and does nothing.
    if (dibujo) _poner_imagen(capa, dibujo, cielo, suelo, 0);
    col_suelo_ = suelo.darkened(0.2f);
    _poner_luz(capa, luz_base_);
}

void Fondo::_crear_medio() {
    eng::TexturePtr tex = _tex("bg/" + tema_ + "_medio.png");
    // Without this picture medio_ stays empty, and _tapado_por_medio reports nothing covered.
    if (!tex) return;
    auto* capa = _nueva_capa("medio", FACTOR_MEDIO, Z_MEDIO);
    medio_ = capa;
    const eng::Image* img = tex->image();
    if (!img) return;
    _poner_imagen(capa, lamina_de("medio:" + tema_, [&] { return *img; }), eng::TRANSPARENT, col_suelo_, ELEV_MEDIO);
    _poner_luz(capa, luz_base_);
}

void Fondo::_crear_niebla() {
    double alfa = tipo_ == "niebla" ? NIEBLA_ALFA_DENSA : NIEBLA_ALFA;
    // Dark rooms get half the fog: 0.14 becomes 0.07, and 0.34 becomes 0.17.
    if (oscuro_) alfa *= 0.5;
    auto banda = [&](const char* nombre, eng::Vec2 factor, int z, eng::Vec2 deriva, int semilla, double a,
                     double centro, int periodo, bool delante) {
        auto* capa = _nueva_capa(nombre, factor, z);
        capa->autoscroll = deriva;
        capa->repeat_size = {static_cast<float>(fondo_arte::NIEBLA_W),
                             static_cast<float>(periodo * fondo_arte::NIEBLA_H)};
        // Centres the texture on a fraction of the view height when the camera is at its lowest:
        // in a 360 view, 0.74 puts the middle of the band at 266.4.
        capa->scroll_offset = {0, static_cast<float>(vista_.y * centro - fondo_arte::NIEBLA_H / 2.0 +
                                                     factor.y * cam_baja_)};
        auto* n = capa->make_child<Niebla>(*this, delante);
        n->lamina = lamina_de(eng::strf("niebla:%d", semilla), [&] { return fondo_arte::textura_niebla(semilla); });
        n->color = col_niebla_.with_alpha(static_cast<float>(a));
        return capa;
    };
    niebla_ = banda("niebla", FACTOR_NIEBLA, Z_NIEBLA, DERIVA_NIEBLA, NIEBLA_SEMILLA, alfa, NIEBLA_CENTRO,
                    NIEBLA_PERIODO_V, false);
    // The front band exists only in lit fog rooms; elsewhere its handle stays empty, which also
    // switches off the thickening in _toques_del_dia.
    if (tipo_ == "niebla" && !oscuro_)
        niebla_frente_ = banda("niebla_frente", FACTOR_NIEBLA_FRENTE, Z_NIEBLA_FRENTE, DERIVA_NIEBLA_FRENTE,
                               NIEBLA_FRENTE_SEMILLA, NIEBLA_FRENTE_ALFA, NIEBLA_FRENTE_CENTRO, 0, true);
}

// ------------------------------------------------------------------ what the middle covers

void Fondo::_tapado_por_medio(const Imagen& lejos, float& desde, float& hasta) const {
    const auto* capa = dynamic_cast<const eng::ParallaxLayer*>(lejos.parent());
    const eng::ParallaxLayer* medio = medio_.get();
    // Each early return leaves `desde` and `hasta` as they came, so the caller must set them to an
    // empty range beforehand.
    if (!capa || !medio || !medio->visible) return;
    const Imagen* im = medio->find_child_as<Imagen>("imagen");
    // A middle layer that is see-through, by its light or its floor colour, hides nothing for
    // certain.
    if (!im || !im->visible || !im->lamina || im->luz.a < 1.0f || im->suelo.a < 1.0f) return;
    const int opaca = im->lamina->primera_opaca();
    // No opaque row in the picture, so no range can be given.
    if (opaca >= im->lamina->alto()) return;
    // Both layers placed as the drawer places them this frame: from the camera's corner.
    eng::Camera2D* cam = eng::Camera2D::current();
    const eng::Vec2 esq = cam ? cam->view_corner(eng::Display::get().logical_size()) : eng::Vec2{};
    // Turns rows of the middle picture into rows of the far layer: with origins at 200 and 40, dy
    // is 160, and a first opaque row of 30 gives `desde` = 191.
    const float dy = medio->screen_origin(esq).y - capa->screen_origin(esq).y;
    // A pixel of margin on each side: both are rounded to whole pixels when drawn.
    desde = dy + static_cast<float>(opaca) + 1.0f;
    // The cover goes on below the picture through the floor block of ALTO_SUELO.
    hasta = dy + im->tam.y + Imagen::ALTO_SUELO - 1.0f;
}

// ------------------------------------------------------------------ what the map covers

namespace {

// An item's place in the drawing order as the drawer works it out: its z added up its parents
// while relative. False when it is not drawn into the world's canvas (hidden, being freed, on
// another canvas) or, with `entero`, not drawn whole, opaque and where its global transform
// says (faded, clipped, inside a parallax layer).
bool orden_en_mundo(const eng::Node2D& n, bool entero, int& z) {
    z = 0;
    bool sumando = true;
    // self_modulate is tested on the item alone, whereas modulate is tested on every drawn
    // ancestor in the loop.
    if (entero && n.self_modulate.a < 1.0f) return false;
    for (const eng::Node* p = &n; p; p = p->parent()) {
        if (p->is_queued_for_deletion()) return false;
        const eng::DrawKind k = p->draw_kind();
        // Plain nodes have no z, visibility or colour to read; skipping them also keeps the cast
        // below valid.
        if (k == eng::DrawKind::Plain) continue;
        if (k != eng::DrawKind::Item && (entero || k != eng::DrawKind::Parallax)) return false;
        const auto* p2 = static_cast<const eng::Node2D*>(p);
        if (!p2->visible) return false;
        if (entero && (p2->modulate.a < 1.0f || p2->clip)) return false;
        if (sumando) z += p2->z_index;
        // The first node with an absolute z is still added, its parents are not: a z of 2 under an
        // absolute -10 under a 5 gives -8. The walk goes on all the same, since a hidden parent
        // still hides the item.
        sumando = sumando && p2->z_as_relative;
    }
    return true;
}

}  // namespace

void Fondo::_tapado_por_mapa(const eng::Node2D& item, std::vector<std::pair<int, int>>& filas) const {
    // Cleared first, so any early return means that the map covers nothing.
    filas.clear();
    Nivel* n = _nivel();
    const Mapa* m = n ? n->_mapa.get() : nullptr;
    if (!m || !m->is_inside_tree() || m->trozos().empty()) return;
    // The map's chunks (plain children of plain blocks) draw at the map's place in the order; they
    // must come later than the item, in the same pass of the light.
    const TrozoMapa* trozo = m->trozos().front();
    int z_mapa = 0, z_item = 0;
    if (!trozo || !orden_en_mundo(*trozo, true, z_mapa)) return;
    // An equal z is not enough: the map must be strictly later to be sure of covering the item.
    if (!orden_en_mundo(item, false, z_item) || z_mapa <= z_item || trozo->unshaded != item.unshaded) return;
    // The map placed as the drawer places the world: a whole-pixel move, each picture's corner
    // then rounded to a pixel, so a world row lands at its own row plus the floor or the ceiling
    // of the move.
    const eng::Vec2 v = eng::Display::get().logical_size();
    eng::Camera2D* cam = eng::Camera2D::current();
    const eng::Transform2D xf = (cam ? cam->view_transform(v) : eng::Transform2D{}) * m->global_transform();
    // Only a pure move is handled; under zoom or rotation a world row would no longer match one
    // screen row, so no cover is claimed.
    if (!(xf.x == eng::Vec2{1, 0}) || !(xf.y == eng::Vec2{0, 1})) return;
    const double tx = xf.origin.x, ty = xf.origin.y;
    // Keeps the casts to int below within range, as an overflowing conversion is undefined. The
    // comparisons do not catch a NaN.
    if (std::fabs(tx) > 1e7 || std::fabs(ty) > 1e7) return;
    const int bajo_x = static_cast<int>(std::floor(tx)), alto_x = static_cast<int>(std::ceil(tx));
    const int bajo_y = static_cast<int>(std::floor(ty)), alto_y = static_cast<int>(std::ceil(ty));
    const int vw = static_cast<int>(v.x), vh = static_cast<int>(v.y);
    // Every screen column must be covered whichever way the move rounds.
    m->filas_opacas(-alto_x, vw - bajo_x, -alto_y, vh - bajo_y, filas);
    size_t k = 0;
    for (const auto& [desde, hasta] : filas) {
        // The top takes the ceiling and the bottom the floor, so the band shrinks to what is
        // covered under either rounding. Rows 10 to 20 with ty = -3.5 become 7 to 16, the end
        // excluded.
        const int a = std::max(desde + alto_y, 0), b = std::min(hasta + bajo_y, vh);
        // Compacts in place: k never passes the entry being read, so no unread entry is
        // overwritten.
        if (a < b) filas[k++] = {a, b};
    }
    filas.resize(k);
}

// ------------------------------------------------------------------ light

void Fondo::_poner_luz(eng::ParallaxLayer* capa, eng::Color luz) {
    // Accepts a null layer and one without an "imagen" child, so builders can call it whether or
    // not a picture was found.
    if (!capa) return;
    if (auto* im = capa->find_child_as<Imagen>("imagen")) im->luz = luz;
}

eng::ParallaxLayer* Fondo::capa(const std::string& nombre) const {
    if (nombre == "lejos") return lejos_.get();
    if (nombre == "lejos_viejo") return viejo_.get();
    if (nombre == "medio") return medio_.get();
    if (nombre == "niebla") return niebla_.get();
    if (nombre == "niebla_frente") return niebla_frente_.get();
    if (nombre == "pantalla") return pantalla_.get();
    if (nombre == "frente") return frente_.get();
    if (nombre == "sobre_lejos") return sobre_.get();
    return nullptr;
}

eng::Color Fondo::luz_de(const std::string& nombre) const {
    eng::ParallaxLayer* c = capa(nombre);
    if (!c) return eng::WHITE;
    // A layer without an image, such as the fog, reads as white, just like an absent one.
    if (auto* im = c->find_child_as<Imagen>("imagen")) return im->luz;
    return eng::WHITE;
}

// ------------------------------------------------------------------ cross-fade

bool Fondo::cambiar_lejos_si(const std::string& nombre, double dur) {
    if (!configurado_ || !lejos_ || !eng::files::is_plain_name(nombre)) return false;
    const std::string ruta = "bg/" + nombre + "_lejos.png";
    eng::TexturePtr tex = _tex(ruta);
    // Every refusal comes before the first change, so a false result leaves the current sky and
    // any running fade as they were.
    if (!tex) return false;
    // If a fade is still running, its outgoing layer goes at once and the half-faded one takes its
    // place, so the fade never handles more than two skies.
    if (eng::Node* v = viejo_.get()) v->queue_free();
    viejo_ = lejos_.get();
    // Renamed before the new layer takes the name "lejos", so the two siblings do not share it.
    viejo_->set_name("lejos_viejo");
    auto* capa = _nueva_capa("lejos", FACTOR_LEJOS, Z_LEJOS);
    const fondo_arte::Bordes b = Imagen::bordes_de(ruta, tex, amb_);
    if (auto lam = Imagen::con_fundido(ruta, tex, b.arriba)) _poner_imagen(capa, lam, b.arriba, b.abajo, 0);
    // Starts fully transparent; _avanzar_mezcla raises the alpha.
    _poner_luz(capa, luz_base_.with_alpha(0.0f));
    lejos_ = capa;
    lejos_nombre_ = nombre;
    mezcla_ = 0;
    // Kept above zero because _avanzar_mezcla divides by it and reads 0 as "no fade running".
    mezcla_dur_ = std::max(0.05, dur);
    return true;
}

void Fondo::_avanzar_mezcla(double dt) {
    if (mezcla_dur_ <= 0) return;
    mezcla_ += dt / mezcla_dur_;
    // Only the incoming layer changes; the old one keeps its light until it is freed. Over 2 s, a
    // step of 0.5 adds 0.25 to the alpha. The clamp makes the last step land exactly on 1, before
    // the old layer goes.
    _poner_luz(lejos_.get(), luz_base_.with_alpha(static_cast<float>(std::clamp(mezcla_, 0.0, 1.0))));
    if (mezcla_ < 1.0) return;
    mezcla_dur_ = 0;
    if (eng::Node* v = viejo_.get()) v->queue_free();
    viejo_.reset();
}

// ------------------------------------------------------------------ per frame

void Fondo::_process(double delta) {
    if (!configurado_) return;
    t_ += delta;
    _avanzar_vida(delta);
    const eng::Vec2 v = eng::Display::get().logical_size();
    // A new view size invalidates the offsets worked out from vista_, so the stack is rebuilt and
    // the rest of this frame's update is skipped.
    if (v.x >= VISTA_MIN && v.y >= VISTA_MIN && !(v == vista_)) {
        _montar();
        return;
    }
    _avanzar_mezcla(delta);
    // Storms advance only in open rain; elsewhere a flash already under way is still painted until
    // it ends.
    if (tipo_ == "lluvia" && !oscuro_) _avanzar_tormenta(delta);
    else if (rayo_ > 0) _pintar_rayo(delta);
    if (!motas_.empty()) _mover_motas(delta);
}

void Fondo::_toques_del_dia(double dt) {
    Nivel* n = _nivel();
    if ((dia_ == 2 || dia_ == 7) && niebla_frente_ && n) {
        const Jugador* j = n->jugador.get();
        const double vel = j ? j->velocity.length() : 0.0;
        // One frame at 10 or more starts the count again; a missing hero counts as standing still.
        quieto_ = vel < QUIETO_VEL ? quieto_ + dt : 0.0;
        const double meta = quieto_ > QUIETO_T ? NIEBLA_DENSA : 1.0;
        brillo_niebla_ = eng::move_toward(brillo_niebla_, meta, (meta > brillo_niebla_ ? NIEBLA_SUBE : NIEBLA_BAJA) * dt);
        if (auto* nb = niebla_frente_->find_child_as<Niebla>("niebla")) nb->brillo = brillo_niebla_;
    }
    // Waits while a flash or a cross-fade runs: both set the light of this same layer, and the
    // breathing would overwrite them.
    if (dia_ == 10 && rayo_ <= 0 && mezcla_dur_ <= 0 && lejos_) {
        // Swings between 0.92 and 1.0, never brighter than the resting light, about once every 0.9
        // s.
        const float k = static_cast<float>(1.0 - RESPIRO + RESPIRO * std::sin(eng::TAU * RESPIRO_HZ * t_));
        _poner_luz(lejos_.get(), eng::Color(luz_base_.r * k, luz_base_.g * k, luz_base_.b * k, luz_base_.a));
    }
}

// ------------------------------------------------------------------ cached pictures

fondo_arte::Bordes Fondo::Imagen::bordes_de(const std::string& ruta, const eng::TexturePtr& tex, eng::Color amb) {
    auto& cache = caches().bordes;
    auto it = cache.find(ruta);
    if (it != cache.end()) return it->second;
    eng::Color arriba, horizonte, suelo;
    fondo_arte::colores_cielo(amb, arriba, horizonte, suelo);
    // A missing texture or image becomes an empty image, so the call below always has something to
    // read.
    const eng::Image* img = tex ? tex->image() : nullptr;
    return cache.emplace(ruta, fondo_arte::bordes(img ? *img : eng::Image{}, arriba)).first->second;
}

std::shared_ptr<fondo::Lamina> Fondo::Imagen::con_fundido(const std::string& ruta, const eng::TexturePtr& tex,
                                                   eng::Color cielo) {
    const eng::Image* img = tex ? tex->image() : nullptr;
    // Null tells the caller to leave the layer without a picture.
    if (!img) return nullptr;
    // The sky colour is part of the key because the picture is blended with it: the same file
    // under another colour is another picture.
    return lamina_de("fundido:" + ruta + ":" + clave_color(cielo), [&] { return fondo_arte::con_fundido(*img, cielo); });
}

// The silhouettes of a theme, made once.
std::shared_ptr<fondo::Lamina> lamina_siluetas(const std::string& tema) {
    return lamina_de("frente:" + tema, [&] { return fondo_arte::siluetas(tema, SILUETA); });
}
