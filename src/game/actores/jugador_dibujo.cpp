// The hero's looks: the animation table and its substitutions for missing strips, the choice of
// animation each step, the invulnerability blink, the hand pose of the rope strip, and the
// drawing layer "cuero" above the sprite (the glide blanket). The aim layer "mira" above both
// is drawn unshaded.
#include <algorithm>
#include <cmath>

#include "actores/jugador.h"
#include "engine/math/mathf.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "nucleo/g.h"

// The drawing layer: shapes in hero-local coordinates, origin at the feet.
class CapaCuero : public eng::Node2D {
public:
    CapaCuero() : eng::Node2D("cuero") {}
    void _draw(eng::Canvas& c) override {
        // The layer keeps no state and asks its parent at each draw; under a parent that is not a
        // Jugador it draws nothing.
        if (const auto* j = dynamic_cast<const Jugador*>(parent())) j->_dibujar_cuero(c);
    }
};

// The keys are the names `_animacion` returns, and those include the raw value of `_atq`, so a new
// attack name needs a row here. "sube" and "cae" share one strip and differ only in their last
// list, {0} against {1}. The table is built once and stays const; `_preparar_sprite` edits a copy.
const TablaAnim& ANIMS() {
    static const TablaAnim tabla{
        {"idle", {"jug_idle", 3, true, {}}},
        {"correr", {"jug_correr", 12, true, {}}},
        {"sube", {"jug_salto", 1, false, {0}}},
        {"cae", {"jug_salto", 1, false, {1}}},
        {"atq1", {"jug_atq1", 14, false, {}}},
        {"atq2", {"jug_atq2", 14, false, {}}},
        {"atq3", {"jug_atq3", 10, false, {}}},
        {"arriba", {"jug_arriba", 14, false, {}}},
        {"abajo", {"jug_abajo", 1, false, {}}},
        {"quite", {"jug_quite", 1, false, {}}},
        {"soga", {"jug_soga", 1, false, {}}},
        {"lanzar", {"jug_lanzar", 14, false, {}}},
        {"latigo", {"jug_latigo", 0, false, {}}},
        {"latigo_arriba", {"jug_latigo_arriba", 0, false, {}}},
        {"china", {"jug_china", 14, false, {}}},
        {"china_arriba", {"jug_china_arriba", 0, false, {}}},
        {"china_carga", {"jug_china_carga", 1, false, {}}},
        {"copla", {"jug_copla", 5, true, {}}},
        {"dano", {"jug_dano", 1, false, {}}},
        {"muerte", {"jug_muerte", 1, false, {}}},
        {"victoria", {"jug_victoria", 1, false, {}}},
    };
    return tabla;
}

// Finds the topmost row of the first frame with a solid pixel and gives that row's mean x from the
// frame's centre and its y from the bottom edge, where the feet are. In a 32x32 frame whose first
// solid row is 4, with pixels 15 and 16, the mean is 32 / 2 = 16, so the hand is at (0, -27.5).
eng::Vec2 medir_mano_pose(const eng::Image& img, int fw, int fh) {
    fw = std::max(1, fw);
    fh = std::max(1, fh);
    if (img.empty()) return {0, -static_cast<float>(fh - 3)};
    // A description that doesn't fit its image never makes us read outside it.
    if (fw > img.width() || fh > img.height()) {
        // Both sides are replaced even when only one is too large.
        fw = img.width();
        fh = img.height();
    }
    for (int y = 0; y < fh; ++y) {
        double suma = 0;
        int n = 0;
        for (int x = 0; x < fw; ++x) {
            // Pixels at half opacity or less don't count, so a faint edge can't pass for the hand.
            if (img.get_pixel(x, y).a <= 0.5f) continue;
            suma += x + 0.5;
            ++n;
        }
        if (n > 0)
            return {static_cast<float>(suma / n - std::floor(fw / 2.0)), static_cast<float>(y + 0.5 - fh)};
    }
    // A fully transparent frame gets the same point as an empty image, three pixels below the
    // frame's top.
    return {0, -static_cast<float>(fh - 3)};
}

// Without a texture the default hand is used; with readable pixels the hand is measured; with a
// texture alone, only the height is known and it gives the fallback point of `medir_mano_pose`.
eng::Vec2 mano_de_tira(const Tira& t) {
    if (!t.tex) return Jugador::MANO_POR_DEFECTO;
    if (const eng::Image* img = t.tex->image()) return medir_mano_pose(*img, t.fw, t.fh);
    int fh = std::max(1, t.fh);
    // A frame too wide also resets the height, as in `medir_mano_pose`, so both give the same
    // fallback.
    if (t.fw > t.tex->width() || fh > t.tex->height()) fh = t.tex->height();
    return {0, -static_cast<float>(fh - 3)};
}

void Jugador::_preparar_sprite() {
    TablaAnim tabla = ANIMS();
    for (auto& [nombre, fila] : tabla) {
        const bool latigo = nombre == "latigo" || nombre == "latigo_arriba";
        const bool china = nombre == "china" || nombre == "china_arriba" || nombre == "china_carga";
        // Only the strip's name is swapped; the row keeps its other values. This must happen
        // before `configurar`, which takes the table by move.
        if ((latigo || china) && !G.tira(fila.tira).tex) fila.tira = latigo ? "jug_atq1" : "jug_lanzar";
    }
    spr = make_child<Anim>();
    spr->set_name("spr");
    spr->configurar(std::move(tabla), true, COLOR_SUPLENTE, TAM_SUPLENTE);
    make_child<CapaCuero>();
    eng::Node2D* mira = make_child<eng::Node2D>("mira");
    mira->unshaded = true;
    _mano_pose = mano_de_tira(G.tira("jug_soga"));
}

// The mode decides first; in normal play a running attack outranks air and ground poses. Off the
// floor, a vertical speed of exactly 0 already counts as falling. The victory pose shows only on
// the floor, at CORRER_DESDE or slower.
std::string Jugador::_animacion() const {
    switch (modo) {
        case Modo::muerto: return "muerte";
        case Modo::dano: return "dano";
        case Modo::quite: return "quite";
        case Modo::copla: return "copla";
        case Modo::jalon: return _atq.empty() ? "soga" : _atq;
        case Modo::normal: break;
    }
    if (!_atq.empty()) return _atq;
    if (!en_suelo()) return velocity.y < 0 ? "sube" : "cae";
    if (std::fabs(velocity.x) > CORRER_DESDE) return "correr";
    return _victoria ? "victoria" : "idle";
}

void Jugador::_animar() {
    spr->reproducir(_animacion());
    spr->mirar(dir);
    const bool parpadea = _invul > 0 && !muerto && tramos(_invul, PARPADEO) % 2 == 1;
    // Written on every call, so the sprite turns opaque again as soon as the blink ends or he
    // dies.
    spr->modulate.a = parpadea ? OPACIDAD_PARPADEO : 1.0f;
    spr->rotation = 0;
    spr->position = {};
}

void Jugador::_dibujar_cuero(eng::Canvas& c) const {
    if (_planeando) _dibujar_cobija(c);
}

// The glide blanket: seventeen waving columns held by two cords; it blinks in its last 0.3 s.
void Jugador::_dibujar_cobija(eng::Canvas& c) const {
    // On odd spans the whole blanket is skipped, cords included. The epsilon keeps rounding at the
    // exact start of the warning from setting off the blink early.
    if (PLANEO_MAX - _planeo_t < PLANEO_AVISO - eng::TIME_EPS && tramos(_planeo_t, 20) % 2 == 1) return;
    constexpr eng::Color BORDE{0.08f, 0.05f, 0.1f}, AZUL{0.13f, 0.17f, 0.45f}, ROJO{0.72f, 0.14f, 0.16f};
    constexpr eng::Color CORDON{0.9f, 0.85f, 0.7f};
    constexpr int COLUMNAS = 17;
    eng::Vec2 primera, ultima;
    for (int i = 0; i < COLUMNAS; ++i) {
        // Columns are 2 px wide and start at -17 to 15, so the cloth spans -17 to 17, even about
        // the feet.
        const float x = static_cast<float>(-17 + 2 * i);
        // The 0.6 phase step per column makes the wave run along the cloth. Rounding keeps it on
        // whole pixels: at time 0, column 3 gives -54.54 and lands on -55.
        const float y = static_cast<float>(eng::round_half_away(-56 + 1.5 * std::sin(10 * _planeo_t + 0.6 * i)));
        // The dark strip is 14 high and the colours cover 12 of it, which leaves a one-pixel
        // outline above and below.
        c.rect({x, y - 1, 2, 14}, BORDE);
        c.rect({x, y, 2, 9}, AZUL);
        c.rect({x, y + 9, 2, 3}, ROJO);
        if (i == 0) primera = {x, y + 12};
        // The extra 2 takes the right edge of the last column, so this cord mirrors the first one.
        if (i == COLUMNAS - 1) ultima = {x + 2, y + 12};
    }
    c.line(primera, {-6, -40}, CORDON);
    c.line(ultima, {6, -40}, CORDON);
}
