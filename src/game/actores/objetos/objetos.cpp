// The objects factory, the base of the objects, and the item strip's frames as the objects
// draw them (trimmed to their painted pixels).
#include "actores/objetos/objetos.h"

#include <cmath>
#include <map>

#include "engine/math/mathf.h"
#include "engine/render/canvas.h"
#include "engine/util/log.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "nucleo/pantallas.h"

namespace {

// Registers a maker under the component's name, so the level can obtain the factory without naming
// the class.
RegistroComponente registro(comp::OBJETOS, [] { return std::make_unique<Objetos>(); });

constexpr float MEDIA_CELDA = 16;     // a ring hangs at its cell's centre
constexpr float ALZA_PLATAFORMA = 26;  // a tile less half the platform's thickness
constexpr double AVISO_DURA = 2.0;

std::map<int, eng::IRect>& marcos() {
    static std::map<int, eng::IRect> m;
    return m;
}

// Builds an object and fills in its level, data and position before it is handed over, so they are
// in place when _ready runs. Data that is not a JSON object is replaced by an empty one, so key
// lookups always meet an object.
template <class T>
std::unique_ptr<T> con(eng::Node* nivel, eng::Vec2 pos, const eng::Json& datos) {
    auto o = std::make_unique<T>();
    o->nivel = nivel;
    o->datos = datos.is_object() ? datos : eng::Json::object();
    o->position = pos;
    return o;
}

}  // namespace

// Marks give the bottom centre of a cell, and hanging objects are lifted from there: for a mark at
// y = 96 the ring sits at 80 and the platform at 70.
std::unique_ptr<eng::Node> Objetos::crear(const std::string& tipo, eng::Node* nivel, eng::Vec2 pos,
                                          const eng::Json& datos) {
    if (tipo == "vela") return con<Vela>(nivel, pos, datos);
    if (tipo == "recogible") return con<Recogible>(nivel, pos, datos);
    if (tipo == "argolla") return con<Argolla>(nivel, pos - eng::Vec2{0, MEDIA_CELDA}, datos);
    if (tipo == "capilla") return con<Capilla>(nivel, pos, datos);
    if (tipo == "plataforma_h" || tipo == "plataforma_v") {
        auto p = con<Plataforma>(nivel, pos - eng::Vec2{0, ALZA_PLATAFORMA}, datos);
        // One class serves both directions; only this flag tells them apart.
        p->vertical = tipo == "plataforma_v";
        return p;
    }
    // An unknown type still yields a valid node, so the caller need not handle null.
    eng::warnf("objetos.crear: tipo desconocido '%s'", tipo.c_str());
    auto inerte = std::make_unique<eng::Node2D>("objeto_desconocido");
    inerte->position = pos;
    return inerte;
}

// ------------------------------------------------------------------ item frames

void IconoItem::_draw(eng::Canvas& c) {
    if (tex) c.texture_region(tex, {desfase.x, desfase.y, region.size.x, region.size.y}, region);
}

eng::IRect Objeto::marco_item(int n) {
    auto it = marcos().find(n);
    if (it != marcos().end()) return it->second;
    const Tira& t = G.tira("items");
    eng::IRect caja{0, 0, t.fw, t.fh};
    const eng::Image* img = t.tex ? t.tex->image() : nullptr;
    // The frame must lie wholly inside the image before it is cut out: with frames 16 wide, frame
    // 4 needs a width of at least 80.
    if (img && n >= 0 && (n + 1) * t.fw <= img->width() && t.fh <= img->height()) {
        const eng::IRect usado = img->sub_image({n * t.fw, 0, t.fw, t.fh}).used_rect();
        if (!usado.empty()) caja = usado;
    }
    // The whole-frame fallback is cached too, so a strip that arrives later is not measured until
    // olvidar_marcos is called.
    marcos()[n] = caja;
    return caja;
}

void Objeto::olvidar_marcos() { marcos().clear(); }

std::unique_ptr<IconoItem> Objeto::icono_item(int n) {
    const Tira& t = G.tira("items");
    if (!t.tex || n < 0 || n >= t.n) return nullptr;
    const eng::IRect m = marco_item(n);
    auto s = std::make_unique<IconoItem>();
    s->tex = t.tex;
    s->region = {float(n * t.fw), 0, float(t.fw), float(t.fh)};
    // Moves the frame so that the painted pixels, not the frame, stand on the node. A painted box
    // at (3, 2) of 9 x 14 has its middle at 7.5, rounded to 8, and its bottom at 16, giving an
    // offset of (-8, -16).
    s->desfase = {-static_cast<float>(eng::round_half_away(m.x + m.w / 2.0)), -static_cast<float>(m.y + m.h)};
    return s;
}

// ------------------------------------------------------------------ helpers

Nivel* Objeto::_nivel() const { return dynamic_cast<Nivel*>(nivel.get()); }

// Without a level the object counts as running, not frozen.
bool Objeto::_parado() const {
    const Nivel* n = _nivel();
    return n && n->congelado();
}

Jugador* Objeto::_jugador() const {
    const Nivel* n = _nivel();
    return n ? n->jugador.get() : nullptr;
}

// The notice is dropped silently when there is no level or no HUD.
void Objeto::_avisar(const std::string& texto) const {
    if (const Nivel* n = _nivel())
        if (HudNivel* h = n->hud()) h->aviso(texto, AVISO_DURA);
}
