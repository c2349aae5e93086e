// The hero's looks: the animation table and its substitutions for missing strips, the choice of
// animation each step, the invulnerability blink, the hand pose of the rope strip, and the
// swing of the sprite on the rope, and the pixel art drawn in code: on the layer "cuero" above
// the sprite the whip's lash and its crack, the pull rope, the slingshot's charge orb and the
// glide blanket; on the layer "mira" above both, drawn unshaded, the slingshot's aim dots.
#include <algorithm>
#include <cmath>

#include "actores/jugador/jugador.h"
#include "engine/math/mathf.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "nucleo/g.h"

// The drawing layer: shapes in hero-local coordinates, origin at the feet.
class CapaCuero : public eng::Node2D {
public:
    CapaCuero() : eng::Node2D("cuero") {}
    void _draw(eng::Canvas& c) override {
        if (const auto* j = dynamic_cast<const Jugador*>(parent())) j->_dibujar_cuero(c);
    }
};

// The aim layer: unshaded, so the room's tint and lights never dim the dots.
class CapaMira : public eng::Node2D {
public:
    CapaMira() : eng::Node2D("mira") { unshaded = true; }
    void _draw(eng::Canvas& c) override {
        if (const auto* j = dynamic_cast<const Jugador*>(parent())) j->_dibujar_apunte(c);
    }
};

namespace {

constexpr eng::Color CUERO{0.36f, 0.22f, 0.12f};
constexpr eng::Color CUERO_SOMBRA{0.12f, 0.06f, 0.03f, 0.85f};
constexpr eng::Color CUERO_BRILLO{0.93f, 0.78f, 0.55f};
constexpr eng::Color RESTALLO{0.96f, 0.88f, 0.7f};
constexpr int PUNTA = 4;  // the last points of a lash: the thin cracker
constexpr double GIRO_MAX = 1.1;      // rad, the sprite's swing on the rope
constexpr double GIRO_RITMO = 0.35;   // share of the way to the target per step
constexpr double ESTALLIDO_DESDE = 0.1165, ESTALLIDO_HASTA = 0.1965, ESTALLIDO_GRANDE = 0.045;

eng::Vec2 redondo(eng::Vec2 p) {
    return {static_cast<float>(eng::round_half_away(p.x)), static_cast<float>(eng::round_half_away(p.y))};
}

// A lash as filled squares: a shadow under and a highlight over the leather, a thin cracker.
void pintar_cuero(eng::Canvas& c, const std::vector<eng::Vec2>& pts) {
    const size_t n = pts.size();
    const size_t cuerpo = n > PUNTA ? n - PUNTA : 0;
    for (size_t i = 0; i < cuerpo; ++i) c.rect({pts[i].x, pts[i].y + 2, 2, 1}, CUERO_SOMBRA);
    for (size_t i = 0; i < n; ++i) {
        if (i >= cuerpo) c.rect({pts[i].x, pts[i].y, 1, 1}, RESTALLO);
        else c.rect({pts[i].x, pts[i].y, 2, 2}, CUERO);
    }
    for (size_t i = 0; i < cuerpo; ++i) c.rect({pts[i].x, pts[i].y - 1, 2, 1}, CUERO_BRILLO);
}

}  // namespace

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

eng::Vec2 medir_mano_pose(const eng::Image& img, int fw, int fh) {
    fw = std::max(1, fw);
    fh = std::max(1, fh);
    if (img.empty()) return {0, -static_cast<float>(fh - 3)};
    // A description that doesn't fit its image never makes us read outside it.
    if (fw > img.width() || fh > img.height()) {
        fw = img.width();
        fh = img.height();
    }
    for (int y = 0; y < fh; ++y) {
        double suma = 0;
        int n = 0;
        for (int x = 0; x < fw; ++x) {
            if (img.get_pixel(x, y).a <= 0.5f) continue;
            suma += x + 0.5;
            ++n;
        }
        if (n > 0)
            return {static_cast<float>(suma / n - std::floor(fw / 2.0)), static_cast<float>(y + 0.5 - fh)};
    }
    return {0, -static_cast<float>(fh - 3)};
}

eng::Vec2 mano_de_tira(const Tira& t) {
    if (!t.tex) return Jugador::MANO_POR_DEFECTO;
    if (const eng::Image* img = t.tex->image()) return medir_mano_pose(*img, t.fw, t.fh);
    int fh = std::max(1, t.fh);
    if (t.fw > t.tex->width() || fh > t.tex->height()) fh = t.tex->height();
    return {0, -static_cast<float>(fh - 3)};
}

void Jugador::_preparar_sprite() {
    TablaAnim tabla = ANIMS();
    for (auto& [nombre, fila] : tabla) {
        const bool latigo = nombre == "latigo" || nombre == "latigo_arriba";
        const bool china = nombre == "china" || nombre == "china_arriba" || nombre == "china_carga";
        if ((latigo || china) && !G.tira(fila.tira).tex) fila.tira = latigo ? "jug_atq1" : "jug_lanzar";
    }
    spr = make_child<Anim>();
    spr->set_name("spr");
    spr->configurar(std::move(tabla), true, COLOR_SUPLENTE, TAM_SUPLENTE);
    make_child<CapaCuero>();
    make_child<CapaMira>();
    _mano_pose = mano_de_tira(G.tira("jug_soga"));
}

std::string Jugador::_animacion() const {
    switch (modo) {
        case Modo::muerto: return "muerte";
        case Modo::dano: return "dano";
        case Modo::quite: return "quite";
        case Modo::copla: return "copla";
        case Modo::jalon:
            if (_atq.empty()) return "soga";
            return _pose_china_activa() ? std::string(_pose_china) : _atq;
        case Modo::normal: break;
    }
    if (!_atq.empty()) return _pose_china_activa() ? std::string(_pose_china) : _atq;
    if (_china_sost && _china_t > CARGA_POSE + eng::TIME_EPS) return "china_carga";
    if (!en_suelo()) return velocity.y < 0 ? "sube" : "cae";
    if (std::fabs(velocity.x) > CORRER_DESDE) return "correr";
    return _victoria ? "victoria" : "idle";
}

void Jugador::_animar() {
    const std::string nombre = _animacion();
    spr->reproducir(nombre);
    // Frames chosen here: a frozen strip is told its frame after every play call.
    if (nombre == "latigo") spr->fijar_cuadro(_atq_t < LATIGO_INI - eng::TIME_EPS ? 0 : _atq_t < 0.22 - eng::TIME_EPS ? 1 : 2);
    else if (nombre == "latigo_arriba") spr->fijar_cuadro(_atq_t < LATIGO_INI - eng::TIME_EPS ? 0 : 1);
    else if (nombre == "china_arriba") spr->fijar_cuadro(_cuadro_china);
    spr->mirar(dir);
    const bool parpadea = _invul > 0 && !muerto && tramos(_invul, PARPADEO) % 2 == 1;
    spr->modulate.a = parpadea ? OPACIDAD_PARPADEO : 1.0f;
    if (modo == Modo::jalon && nombre == "soga") {
        _columpiar();
        return;
    }
    spr->rotation = 0;
    spr->position = {};
}

// On the rope the whole sprite turns about the hand so that it reaches toward the ring.
void Jugador::_columpiar() {
    const eng::Vec2 m{0, -static_cast<float>(ALTO_MANO)};
    const eng::Vec2 h{_mano_pose.x * dir, _mano_pose.y};
    const eng::Vec2 hacia = (_jalon_p - position) - m;
    double meta = 0;
    if (hacia.length() > 1.0f)
        meta = std::clamp(eng::angle_difference(h.angle(), hacia.angle()), -GIRO_MAX, GIRO_MAX);
    _jalon_giro += eng::angle_difference(_jalon_giro, meta) * GIRO_RITMO;
    spr->rotation = static_cast<float>(_jalon_giro);
    spr->position = m - h.rotated(static_cast<float>(_jalon_giro));
}

void Jugador::_enderezar() {
    spr->rotation = 0;
    spr->position = {};
    _jalon_giro = 0;
}

void Jugador::_dibujar_cuero(eng::Canvas& c) const {
    if (modo == Modo::jalon) _dibujar_cuerda(c);
    else if (_es_latigo()) _dibujar_latigo(c);
    _dibujar_orbe(c);
    if (_planeando) _dibujar_cobija(c);
}

// ---------------------------------------------------------------- the whip

std::vector<eng::Vec2> Jugador::cuerda_latigo(bool arriba, double t, double tope, int dir) {
    const double d = dir >= 0 ? 1.0 : -1.0;
    const eng::Vec2 m0 = mano_latigo(arriba, t);
    const double hx = m0.x * d, hy = m0.y;
    std::vector<eng::Vec2> pts;
    auto poner = [&](double x, double y) { pts.push_back(redondo({static_cast<float>(x), static_cast<float>(y)})); };
    if (t < LATIGO_INI - eng::TIME_EPS) {
        // Coiled in the hand, the coil opening as the strike winds up.
        const double k = t / LATIGO_INI;
        const double cx = hx - 9 * d, cy = hy + (arriba ? 6 : -4);
        const double r0 = 7 + 3 * k;
        const double vueltas = (1.6 - 0.7 * k) * eng::TAU;
        poner(hx, hy);
        for (int i = 1; i <= 22; ++i) {
            const double u = i / 22.0;
            const double a = -0.4 - u * vueltas;
            const double r = r0 * (1 - 0.35 * u);
            poner(cx + std::cos(a) * r * -d, cy + std::sin(a) * r);
        }
        return pts;
    }
    if (t <= LATIGO_FIN + eng::TIME_EPS) {
        // Lashing out: it unrolls in 0.033 s to its reach, a wave dying along it.
        const double ext = std::clamp((t - LATIGO_INI) / LATIGO_EXTENDER, 0.0, 1.0);
        const double largo = std::min(30 + ((arriba ? LATIGO_LARGO_ARRIBA : LATIGO_LARGO) - 30) * ext, tope);
        const double onda = 6 * (1 - std::clamp((t - LATIGO_INI) / 0.075, 0.0, 1.0));
        const double dx = arriba ? 0 : d, dy = arriba ? -1 : 0;
        const double qx = -dy, qy = dx;
        const int n = std::max(8, static_cast<int>(largo / 1.5));
        for (int i = 0; i <= n; ++i) {
            const double u = double(i) / n;
            const double w = onda * std::sin(3 * eng::PI * u - 90 * (t - LATIGO_INI)) * std::sin(eng::PI * u);
            poner(hx + dx * largo * u + qx * w, hy + dy * largo * u + qy * w);
        }
        return pts;
    }
    // Recoiling: it shortens and falls in a sagging curve, the ripple fading.
    const double k = std::clamp((t - LATIGO_FIN) / 0.14, 0.0, 1.0);
    const double l80 = std::min(80.0, tope);
    const double largo = l80 + (22 - l80) * k * (2 - k);
    const double alfa = arriba ? -eng::PI / 2 + (eng::PI / 2 - 0.3) * k : 0.5 * k;
    const double gx = std::cos(alfa), gy = std::sin(alfa);
    double fx = hx + gx * d * largo, fy = hy + gy * largo;
    // The bow's normal: below the forward lash, and above the upward one as it falls forward.
    const double nx = arriba ? gy * d : -gy * d, ny = arriba ? -gx : gx;
    const double comba = -(8 + 6 * k), caida = 8 + 14 * k;
    const double kx = (hx + fx) / 2 + nx * comba, ky = (hy + fy) / 2 + ny * comba + caida;
    fy += 0.6 * caida;
    const double rizo = 4 * (1 - k);
    const int n = std::max(8, static_cast<int>(largo / 1.5));
    for (int i = 0; i <= n; ++i) {
        const double u = double(i) / n, v = 1 - u;
        const double bx = v * v * hx + 2 * v * u * kx + u * u * fx;
        const double by = v * v * hy + 2 * v * u * ky + u * u * fy;
        const double r = rizo * u * std::sin(2.5 * eng::PI * u - 70 * (t - LATIGO_FIN));
        poner(bx + nx * r, by + ny * r);
    }
    return pts;
}

void Jugador::_dibujar_latigo(eng::Canvas& c) const {
    const std::vector<eng::Vec2> pts = cuerda_latigo(_atq == "latigo_arriba", _atq_t, _latigo_tope, dir);
    pintar_cuero(c, pts);
    if (pts.empty() || _atq_t < ESTALLIDO_DESDE - eng::TIME_EPS || _atq_t >= ESTALLIDO_HASTA - eng::TIME_EPS) return;
    // The crack: a white cross at the tip, larger for its first 0.045 s.
    const eng::Vec2 p = pts.back();
    const bool grande = _atq_t - ESTALLIDO_DESDE < ESTALLIDO_GRANDE - eng::TIME_EPS;
    const float r = grande ? 4 : 2;
    c.rect({p.x - r, p.y, 2 * r + 1, 1}, eng::WHITE);
    c.rect({p.x, p.y - r, 1, 2 * r + 1}, eng::WHITE);
    if (grande) {
        constexpr eng::Color CHISPA{1, 0.95f, 0.75f, 0.9f};
        for (const eng::Vec2 e : {eng::Vec2{2, 2}, eng::Vec2{-2, 2}, eng::Vec2{2, -2}, eng::Vec2{-2, -2}})
            c.rect({p.x + e.x, p.y + e.y, 1, 1}, CHISPA);
    }
    c.rect({p.x - 1, p.y - 1, 3, 3}, {1, 0.92f, 0.6f, 0.9f});
}

// The pull's rope: straight from the hand, reaching the ring during the hook.
void Jugador::_dibujar_cuerda(eng::Canvas& c) const {
    const eng::Vec2 m{0, -static_cast<float>(ALTO_MANO)};
    const double f = std::clamp(_jalon_t / JALON_T_ENGANCHE, 0.0, 1.0);
    const eng::Vec2 fin = m + ((_jalon_p - position) - m) * static_cast<float>(f);
    const int n = std::max(4, static_cast<int>(fin.distance_to(m) / 1.5));
    std::vector<eng::Vec2> pts;
    for (int i = 0; i <= n; ++i) pts.push_back(redondo(m + (fin - m) * (float(i) / n)));
    pintar_cuero(c, pts);
}

// ---------------------------------------------------------------- the slingshot

void Jugador::_dibujar_orbe(eng::Canvas& c) const {
    if (!_china_sost || _china_t <= CARGA_GOTAS || muerto) return;
    const double k = std::clamp(_china_t / CHINA_CARGA, 0.0, 1.0);
    const eng::Vec2 centro{14.0f * dir, -40};
    const double pulso = k >= 1.0 ? 0.5 + 0.5 * std::sin(24 * _china_t) : 0.0;
    const float r = static_cast<float>(3 + 4 * k + 1.5 * pulso);
    c.circle(centro, r + 2, {0.45f, 0.72f, 1, static_cast<float>(0.25 + 0.2 * k)}, true);
    c.circle(centro, r, {0.7f, 0.88f, 1, static_cast<float>(0.5 + 0.4 * k)}, true);
    c.rect({centro.x - 1, centro.y - 1, 2, 2}, eng::WHITE);
}

// Drawn in hero-local coordinates from the world points of the preview.
void Jugador::_dibujar_apunte(eng::Canvas& c) const {
    if (_puntos_apunte.empty() || !_dedo_china || _dedo_cortado || muerto) return;
    const bool llena = eng::time_reached(_china_t, CHINA_CARGA);
    const eng::Color tinte = llena ? eng::Color{0.6f, 0.85f, 1} : eng::WHITE;
    for (size_t k = 0; k < _puntos_apunte.size(); ++k) {
        const eng::Vec2 p = redondo(_puntos_apunte[k] - position);
        const float a = static_cast<float>(0.9 - 0.6 * double(k) / (APUNTE_PUNTOS - 1));
        c.rect({p.x - 1, p.y - 1, 2, 2}, {0.05f, 0.03f, 0.06f, 0.6f * a});
        c.rect({p.x - 1, p.y - 2, 2, 2}, tinte.with_alpha(a));
    }
    if (llena) c.circle(redondo(_puntos_apunte.back() - position), 5, {0.6f, 0.85f, 1, 0.35f}, true);
}

// The glide blanket: seventeen waving columns held by two cords; it blinks in its last 0.3 s.
void Jugador::_dibujar_cobija(eng::Canvas& c) const {
    if (PLANEO_MAX - _planeo_t < PLANEO_AVISO - eng::TIME_EPS && tramos(_planeo_t, 20) % 2 == 1) return;
    constexpr eng::Color BORDE{0.08f, 0.05f, 0.1f}, AZUL{0.13f, 0.17f, 0.45f}, ROJO{0.72f, 0.14f, 0.16f};
    constexpr eng::Color CORDON{0.9f, 0.85f, 0.7f};
    constexpr int COLUMNAS = 17;
    eng::Vec2 primera, ultima;
    for (int i = 0; i < COLUMNAS; ++i) {
        const float x = static_cast<float>(-17 + 2 * i);
        const float y = static_cast<float>(eng::round_half_away(-56 + 1.5 * std::sin(10 * _planeo_t + 0.6 * i)));
        c.rect({x, y - 1, 2, 14}, BORDE);
        c.rect({x, y, 2, 9}, AZUL);
        c.rect({x, y + 9, 2, 3}, ROJO);
        if (i == 0) primera = {x, y + 12};
        if (i == COLUMNAS - 1) ultima = {x + 2, y + 12};
    }
    c.line(primera, {-6, -40}, CORDON);
    c.line(ultima, {6, -40}, CORDON);
}
