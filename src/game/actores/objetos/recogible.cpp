// The pick-up: food, faith and the hidden relics. Placed ones stay; dropped ones pop up, fall,
// blink out after their lifetime. Relics are recorded in G's found secrets under their key.
#include <algorithm>
#include <cmath>

#include "actores/jugador/jugador.h"
#include "actores/objetos/arte.h"
#include "actores/objetos/objetos.h"
#include "actores/objetos/tiro.h"
#include "engine/core/scene_tree.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics_world.h"
#include "engine/render/canvas.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "sonido/snd.h"

namespace {

constexpr uint32_t MASCARA_SUELO = 1 | 2;  // terrain, blocks and barriers; platforms, moving too
// Seconds of life left when the blinking starts.
constexpr double PARPADEO_DESDE = 3.0;
constexpr eng::Color DIAMANTE_COMIDA{0.95f, 0.85f, 0.5f};
constexpr eng::Color DIAMANTE_RELIQUIA{1.0f, 0.85f, 0.3f};
constexpr eng::Color DIAMANTE_FE{0.5f, 0.75f, 1.0f};
constexpr eng::Color DESTELLO{1.0f, 0.95f, 0.6f};

// The feedback for one kind of pick-up: sound, pitch, spark colour and optional texts. A null text
// is skipped.
struct Toma {
    const char* que;
    const char* sonido;
    double tono;
    eng::Color brillo;
    const char* rotulo;
    const char* aviso;
};
// The healing and faith amounts are applied separately in `_tomar`, so a label such as "+6" has to
// be kept in step with them by hand.
constexpr Toma TOMAS[] = {
    {"fe", "pickup", 1.0, {0.6f, 0.85f, 1.0f}, nullptr, nullptr},
    {"fe_grande", "pickup", 0.85, {0.6f, 0.85f, 1.0f}, "+5", nullptr},
    {"arepa", "heal", 1.0, {0.6f, 1.0f, 0.6f}, "+6", nullptr},
    {"hallaca", "heal", 0.9, {0.6f, 1.0f, 0.6f}, nullptr, nullptr},
    {"escapulario", "heal", 1.1, {1.0f, 0.9f, 0.5f}, nullptr, "Escapulario: +2 de vida máxima"},
    {"bolsa_fe", "pickup", 0.7, {1.0f, 0.9f, 0.5f}, nullptr, "Bolsa de fe: +5 de fe máxima"},
};

bool cerca(double v, double objetivo) { return std::abs(v - objetivo) <= 0.01; }

}  // namespace

int Recogible::CUADRO(const std::string& que) {
    if (que == "fe") return 10;
    if (que == "fe_grande") return 6;
    if (que == "arepa") return 8;
    if (que == "hallaca") return 9;
    if (que == "escapulario") return 7;
    return -1;
}

// True on the middle of a 32 px column and on a row line, such as (48, 64). The remainder is
// compared with 32 as well because 63.995 leaves 31.995, which is just as close to the line.
bool Recogible::en_marca(eng::Vec2 p) {
    const double mx = eng::fposmod(p.x, 32), my = eng::fposmod(p.y, 32);
    return cerca(mx, 16) && (cerca(my, 0) || cerca(my, 32));
}

void Recogible::_ready() {
    add_to_group("recogible");
    que = eng::jsonu::str(datos, "que", "fe");
    secreto = eng::jsonu::str(datos, "secreto", "");
    merced = eng::jsonu::boolean(datos, "merced", false);
    reliquia = que == "escapulario" || que == "bolsa_fe";
    if (!secreto.empty() && G.secretos.is_object() && G.secretos.contains(secreto)) {
        // The flag stops `_physics_process` from letting the hero take it before the queued
        // deletion happens.
        _recogido = true;  // found already: not shown again
        queue_free();
        return;
    }
    // An explicit "dura" wins, and zero or less means it stays. Otherwise a secret, or a position
    // on a tile mark, counts as placed and stays; anything else is a drop and gets DURA.
    if (eng::jsonu::has(datos, "dura")) vida = std::max(eng::jsonu::num(datos, "dura", 0.0), 0.0);
    else vida = (secreto.empty() && !en_marca(position)) ? DURA : 0.0;
    if (vida > 0) {
        // Just the temporary ones hop, and `demora` stops the hero from taking them the moment
        // they appear.
        vy = V_SALTO;
        demora = DEMORA_SALTO;
    }
    apoyado = false;
    limite_y = position.y + static_cast<float>(CAIDA_LIMITE);

    if (que == "bolsa_fe") {
        eng::TexturePtr t = Tiro::pixeles("bolsa_fe", BOLSA);
        auto s = std::make_unique<IconoItem>();
        s->tex = t;
        const int w = t ? t->width() : 17, h = t ? t->height() : 16;
        s->region = {0, 0, float(w), float(h)};
        // Integer halving keeps the offset on whole pixels, and puts the picture's bottom centre
        // at the node's position.
        s->desfase = {-float(w / 2), -float(h)};
        tam = {float(w), float(h)};
        if (t) spr_ = add_child(std::move(s));
    } else if (std::unique_ptr<IconoItem> s = icono_item(CUADRO(que))) {
        const eng::IRect m = marco_item(CUADRO(que));
        tam = {float(m.w), float(m.h)};
        spr_ = add_child(std::move(s));
    }
    // Keeps the touch box between 12 x 12 and 22 x 24 whatever the icon's size, including when
    // there is no icon. The 17 x 16 bag is unaffected.
    tam = {std::clamp(tam.x, 12.0f, 22.0f), std::clamp(tam.y, 12.0f, 24.0f)};
}

// `position` is the bottom centre of the box, so resting on the ground means position.y equals the
// ground's height.
eng::Rect2 Recogible::caja() const { return {position.x - tam.x / 2, position.y - tam.y, tam.x, tam.y}; }

std::optional<float> Recogible::_suelo(float desde, float hasta) const {
    if (!tree()) return std::nullopt;
    eng::RayQuery q;
    q.from = {position.x, position.y + desde};
    q.to = {position.x, position.y + hasta};
    q.mask = MASCARA_SUELO;
    // The ray starts slightly above the feet; this makes it count as a hit even if that point is
    // already inside the ground.
    q.hit_from_inside = true;
    std::optional<eng::RayHit> h = tree()->physics().ray(q);
    if (!h) return std::nullopt;
    return h->point.y;
}

void Recogible::_physics_process(double dt) {
    if (_recogido || _parado()) return;
    _t += dt;
    if (!apoyado) _caer(dt);
    else _revisar_apoyo();
    // `_caer` may just have queued the deletion for falling too far; without this check it could
    // still be collected in the same step.
    if (is_queued_for_deletion()) return;

    if (vida > 0) {
        const double resta = vida - _t;
        if (resta <= eng::TIME_EPS) {
            queue_free();
            return;
        }
        // Blinks every 0.2 s, then every 0.1 s in the last second; it is hidden in one half of
        // each period.
        const double p = resta > 1.0 ? 0.2 : 0.1;
        const bool ve = resta >= PARPADEO_DESDE || eng::fposmod(resta, p) > p / 2;
        if (spr_) spr_->visible = ve;
        // With an icon, just the icon blinks. Without one the whole node must, since the fallback
        // diamond is drawn by the node itself.
        visible = spr_ ? true : ve;
    }
    // The rounded bob gives 0, -1 or -2 px, so a resting icon does not sink below the ground line.
    if (spr_) spr_->position.y = apoyado ? static_cast<float>(eng::round_half_away(1.3 * std::sin(4 * _t)) - 1) : 0;

    Jugador* j = _jugador();
    if (!j || j->muerto || !eng::time_reached(_t, demora)) return;
    if (!caja().intersects(j->caja())) return;
    // Returns without taking it, so the meal stays and is tested again each step.
    if (merced && G.hp >= G.hp_max()) return;  // a mercy meal waits until it is needed
    _tomar();
}

void Recogible::_caer(double dt) {
    vy = std::min(vy + GRAV * dt, CAIDA_MAX);
    const float paso = static_cast<float>(vy * dt);
    // The ground is looked for only on the way down, so the hop can rise through a platform. The
    // ray reaches 1 px past the step: at 120 px/s and 1/60 s the step is 2 px and the ray runs
    // from -2 to +3.
    if (paso > 0)
        if (std::optional<float> y = _suelo(-2, paso + 1)) {
            position.y = *y;
            vy = 0;
            apoyado = true;
            return;
        }
    position.y += paso;
    if (position.y > limite_y) queue_free();
}

void Recogible::_revisar_apoyo() {
    // Support is checked only on every REVISAR_CADA-th physics step to save rays. If the ground is
    // gone, the next step falls from rest, as landing set `vy` to 0.
    if (!tree() || tree()->physics_step_count() % REVISAR_CADA != 0) return;
    if (!_suelo(-2, 3)) apoyado = false;
}

void Recogible::_tomar() {
    // Set before anything else, so later steps return early and the reward is given once.
    _recogido = true;
    Jugador* j = _jugador();
    const eng::Vec2 p = position - eng::Vec2{0, tam.y / 2};
    const Toma* toma = nullptr;
    for (const Toma& t : TOMAS)
        if (que == t.que) toma = &t;
    if (j) {
        if (que == "fe") j->sumar_fe(1);
        else if (que == "fe_grande") j->sumar_fe(5);
        else if (que == "arepa") j->curar(6);
        else if (que == "hallaca") j->curar(G.hp_max());
        else if (que == "escapulario" || que == "bolsa_fe") {
            // The secret is stored before hp_max() is read below, so the heal uses the maximum as
            // it stands with the relic found.
            if (!secreto.empty()) {
                if (!G.secretos.is_object()) G.secretos = eng::Json::object();
                G.secretos[secreto] = true;
            }
            if (que == "escapulario") j->curar(G.hp_max());
            else j->sumar_fe(5);
        }
    }
    if (toma) {
        Snd().sfx(toma->sonido, toma->tono);
        if (Efectos* fx = Fx()) {
            if (toma->rotulo) fx->texto(p - eng::Vec2{0, 10}, toma->rotulo, toma->brillo);
            fx->chispas(p, toma->brillo, 5, 70);
        }
        if (toma->aviso) _avisar(toma->aviso);
    }
    queue_free();
}

void Recogible::_draw(eng::Canvas& c) {
    if (!spr_) {
        const eng::Color col = (que == "arepa" || que == "hallaca") ? DIAMANTE_COMIDA
                               : reliquia                           ? DIAMANTE_RELIQUIA
                                                                    : DIAMANTE_FE;
        const eng::Vec2 rombo[4] = {{0, -14}, {6, -8}, {0, -2}, {-6, -8}};
        c.polygon(rombo, col);
    }
    if (!reliquia) return;
    for (int i = 0; i < 3; ++i) {
        // Three sparkles a third of a cycle apart. Each cycle lasts about 0.71 s and the sparkle
        // is lit for its first half.
        const double u = 1.4 * _t + 0.33 * i;
        const double fr = u - std::floor(u);
        if (fr >= 0.5) continue;
        // The angle depends on the whole part of u, so a sparkle holds still while lit and moves
        // to a new spot while dark.
        const double a = 2.1 * i + 1.7 * std::floor(u);
        const float x = std::floor(static_cast<float>(11 * std::cos(a)));
        const float y = std::floor(static_cast<float>(-tam.y / 2 + 9 * std::sin(a)));
        c.rect({x, y, 1, 1}, DESTELLO);
        // For the first quarter of the cycle a fainter cross surrounds the dot; after that the dot
        // is left alone.
        if (fr < 0.25) {
            c.rect({x - 1, y, 3, 1}, DESTELLO.with_alpha(0.7f));
            c.rect({x, y - 1, 1, 3}, DESTELLO.with_alpha(0.7f));
        }
    }
}
