// The songbook's lyrics: the lines built from a track's stanzas, following the music, and the
// lyrics area: karaoke (the focused line centred, large and lit), the sheet that scrolls with the
// song, or the harp of an instrumental.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/util/utf8.h"
#include "pantallas/cancionero.h"
#include "ui/ui.h"

namespace {

constexpr int PASO_HOJA = 16;  // Ui::paso(11) + 3
constexpr double ALTO_RENGLON_SOLO = 20;
constexpr double PASO_CHICO = 13, PASO_GRANDE = 26;  // Ui::paso of the two sizes
// Half-heights of six dark bands laid one over another around the focus. They add up toward the
// middle, so the shade fades out in steps: about 7% at the rim and 35% where all six overlap, at
// full light.
constexpr double FRANJAS[] = {24, 21, 18, 15, 12, 9};
constexpr float OPACIDAD_FRANJA = 0.07f;
// Per second: at 60 frames a second, a rate of 8 covers about 12% of the remaining distance in
// each frame.
constexpr double SIGUE_FOCO = 8;  // the focus's glide rate
constexpr double SIGUE_HOJA = 5;  // the sheet's glide rate
// An exponential glide never quite arrives, so below this distance the focus is set on the line
// exactly.
constexpr double FOCO_JUSTO = 0.003;

// Uses floor, so the result stays from 0 up to 1 for negatives too: -0.25 gives 0.75.
double frac(double x) { return x - std::floor(x); }

// Luminance as the lyrics weigh it.
double luma(eng::Color c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// Dark colours keep more opacity when far from the focus.
double piso(eng::Color c) { return std::clamp(0.5 / std::max(0.1, luma(c)), 0.55, 0.9); }

// Blends the three colour channels and keeps the opacity of `a`; `k` is not limited here, so
// callers pass 0 to 1.
eng::Color hacia(eng::Color a, eng::Color b, double k) {
    const auto f = static_cast<float>(k);
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a};
}

eng::Color con_alfa(eng::Color c, double a) { return c.with_alpha(static_cast<float>(a)); }

// 0 when the span does not fit the area whole (1 px of slack); else a fade over BORDE px toward
// both edges.
double alfa_borde(eng::Rect2 a, double y0, double y1) {
    // A line that would stick out of the area is hidden whole. For the rest the distance is taken
    // from the middle of the span: at BORDE px from the nearer edge it is fully opaque, at half of
    // that 0.5.
    if (y0 < a.top() - 1 || y1 > a.bottom() + 1) return 0;
    const double medio = (y0 + y1) / 2;
    return std::clamp(std::min(medio - a.top(), a.bottom() - medio) / Cancionero::BORDE, 0.0, 1.0);
}

}  // namespace

// ------------------------------------------------------------------ lines from the stanzas

std::vector<Cancionero::Renglon> Cancionero::renglones(const Pista& p) {
    using namespace eng::jsonu;
    std::vector<Renglon> lineas;
    // Lyrics that are missing or not a list give no lines, and _dib_letra reads an empty result as
    // a track without lyrics.
    if (!p.estrofas.is_array()) return lineas;
    int estrofa = 0;
    for (const eng::Json& e : p.estrofas) {
        if (!e.is_object()) continue;
        const std::string tipo = str(e, "tipo", "copla");
        const std::string voz_ = str(e, "voz");
        const std::string rotulo = str(e, "rotulo");
        const Voz* v = voz(voz_);
        // Stays true until a verse with text is added, so it does two jobs: it marks the line that
        // opens the stanza and, after the loop, tells whether the stanza gave any line at all.
        bool primera = true;
        if (const eng::Json& versos = at(e, "versos"); versos.is_array()) {
            for (const eng::Json& verso : versos) {
                if (!verso.is_object()) continue;
                std::string txt = eng::utf8::trim(str(verso, "v"));
                // Blank verses are skipped before `primera` is lowered, so the heading moves on to
                // the first verse that has text.
                if (txt.empty()) continue;
                Renglon r;
                r.txt = std::move(txt);
                // -1 stands for a line without a time; tiene_tiempos and renglon_en both test for
                // t >= 0.
                r.t = num(verso, "t", -1);
                r.voz = voz_;
                r.tipo = tipo;
                r.estrofa = estrofa;
                r.ini = primera;
                // Only the opening line carries a heading. A known voice gives its own label, and
                // the stanza's text is used when the voice is not found.
                if (primera) r.rot = v ? std::string(v->rotulo) : rotulo;
                primera = false;
                lineas.push_back(std::move(r));
            }
        }
        // A stanza without verses becomes a single "solo" line if it is of that type or has a
        // label, and is left out otherwise. Its time comes from the stanza, as there is no verse
        // to give one.
        if (primera && (tipo == "solo" || !rotulo.empty())) {
            Renglon r;
            r.k = "solo";
            r.txt = rotulo.empty() ? "Solo" : rotulo;
            r.t = num(e, "t", -1);
            r.tipo = tipo;
            r.estrofa = estrofa;
            r.ini = true;
            lineas.push_back(std::move(r));
        }
        // Counts the stanzas that gave no line too, so the numbers can have gaps; entries that are
        // not objects were skipped before reaching this.
        ++estrofa;
    }
    return lineas;
}

// One line without a time is enough to refuse: the karaoke would have no moment to bring it into
// focus.
bool Cancionero::tiene_tiempos(const Pista& p, const std::vector<Renglon>& lineas) {
    return p.sincronizada && !lineas.empty() &&
           std::all_of(lineas.begin(), lineas.end(), [](const Renglon& r) { return r.t >= 0; });
}

// The last line already begun, or -1 before the first. Lines without a time are passed over, and
// of several with the same time the last wins: with 5, 9, 9 the answer is -1 at second 4, 0 at 6
// and 2 at 9.
int Cancionero::renglon_en(const std::vector<Renglon>& lineas, double t) {
    int actual = -1;
    for (size_t i = 0; i < lineas.size(); ++i)
        if (lineas[i].t >= 0 && lineas[i].t <= t) actual = static_cast<int>(i);
    return actual;
}

// How lit line `i` should be at second `t`: fully for VERSO_MAX seconds from its start, then
// fading to 0 over APAGA. This lets a long pause after a verse go dark. An index of -1, before the
// first line, gives 0.
double Cancionero::brillo_en(const std::vector<Renglon>& lineas, int i, double t) {
    const int n = static_cast<int>(lineas.size());
    if (i < 0 || i >= n) return 0;
    const Renglon& r = lineas[static_cast<size_t>(i)];
    // The last line has no successor to put it out, so a closing solo fades like a verse.
    if (r.k == "solo" && i != n - 1) return 1;  // lit until the next line comes
    return std::clamp(1 - (t - r.t - VERSO_MAX) / APAGA, 0.0, 1.0);
}

// Maps the song to the sheet's travel, leaving the first 5% and the last 8% still. In a song of
// 200 s the sheet starts at second 10, is halfway at 97 and stops at 184. An unknown length keeps
// it at the start.
double Cancionero::avance_hoja(double t, double largo) {
    if (!(largo > 0)) return 0;
    return std::clamp((t / largo - 0.05) / 0.87, 0.0, 1.0);
}

// ------------------------------------------------------------------ following the music

void Cancionero::_seguir_letra(double dt) {
    // Called with the time step to move the state that drawing reads: _foco and _luz for timed
    // lyrics, _hoja_ref for the sheet. Nothing is drawn here.
    if (_lineas.empty()) return;
    const double t = posicion();
    if (_sinc) {
        const int i = renglon_en(_lineas, t);
        const double objetivo = std::max(i, 0);
        // The exponential makes the glide independent of the frame rate: two steps of dt / 2 land
        // where one of dt does.
        _foco += (objetivo - _foco) * (1 - std::exp(-SIGUE_FOCO * dt));
        if (std::fabs(objetivo - _foco) < FOCO_JUSTO) _foco = objetivo;
        const double meta = brillo_en(_lineas, i, t);
        // The light changes at a steady rate, unlike the focus, so a new line brightens gradually
        // even when the focus has already reached it.
        _luz = eng::move_toward(_luz, meta, VELOCIDAD_LUZ * dt);
        return;
    }
    // Tested before the wait is counted down, so the pause after a drag does not run out while the
    // finger is still there.
    if (gesto_.activo && gesto_.panel == "letra") return;  // held under the finger
    if (_hoja_espera > 0) {
        _hoja_espera = std::max(0.0, _hoja_espera - dt);
        if (_hoja_espera > 0) return;
    }
    // The target is the sheet height to hold at the area's centre, from the middle of the first
    // line to the middle of the last.
    const double objetivo = eng::lerp(_hoja_c0, _hoja_c1, avance_hoja(t, largo()));
    // A sheet not yet measured is placed directly, so a new track does not open by sliding in from
    // the old position.
    if (_hoja_fresca) _hoja_ref = objetivo;
    else _hoja_ref += (objetivo - _hoja_ref) * (1 - std::exp(-SIGUE_HOJA * dt));
}

void Cancionero::_desplazar_hoja(double dy) {
    if (_sinc || _lineas.empty()) return;  // karaoke follows the song alone
    // The upper limit is guarded because std::clamp requires it not to be below the lower one.
    _hoja_ref = std::clamp(_hoja_ref + dy, _hoja_c0, std::max(_hoja_c0, _hoja_c1));
    // Each movement restarts the wait before the sheet returns to following the song.
    _hoja_espera = ESPERA_HOJA;
}

// ------------------------------------------------------------------ measuring

void Cancionero::_medir(double ancho) {
    // Wrapping text is costly, so it is done once per width. Replacing _lineas without resetting
    // _medido would leave the new lines without rows at an unchanged width.
    if (ancho == _medido || _lineas.empty()) return;
    _medido = ancho;
    double y = 0;
    for (size_t i = 0; i < _lineas.size(); ++i) {
        Renglon& r = _lineas[i];
        // Wrapped in both sizes, since the karaoke switches a line from small to large as it nears
        // the focus; the sheet uses only the small one.
        r.tam = Ui::partir(r.txt, ancho, Ui::TAM);
        r.cuerpo = Ui::partir(r.txt, ancho, Ui::CUERPO);
        // Space goes before each stanza but the first, and room for a heading above the line that
        // carries it. hoja_y is taken after both, so it marks the text itself: a line of two rows
        // then takes 32 px.
        if (r.ini && i > 0) y += RESPIRO;
        if (!r.rot.empty()) y += ALTO_VOZ;
        const double h = r.k == "solo" ? ALTO_RENGLON_SOLO : PASO_HOJA * static_cast<double>(r.tam.size());
        r.hoja_y = y;
        r.hoja_h = h;
        y += h;
    }
    _hoja_c0 = _lineas.front().hoja_y + _lineas.front().hoja_h / 2;
    _hoja_c1 = _lineas.back().hoja_y + _lineas.back().hoja_h / 2;
    if (_hoja_fresca) {
        _hoja_fresca = false;
        _hoja_ref = eng::lerp(_hoja_c0, _hoja_c1, avance_hoja(posicion(), largo()));
    }
    // New wrapping changes the sheet's height, and an old position could lie past its new end.
    _hoja_ref = std::clamp(_hoja_ref, _hoja_c0, _hoja_c1);
}

// ------------------------------------------------------------------ drawing

eng::Color Cancionero::_color_base(const Renglon& r) const {
    // A known voice's colour goes before the stanza type; refrains without one are gold.
    if (const Voz* v = voz(r.voz)) return v->color;
    if (r.tipo == "estribillo" || r.tipo == "remate") return Ui::ORO;
    return Ui::TINTA;
}

void Cancionero::_rotulo_rombos(eng::Canvas& c, eng::Vec2 centro, const std::string& txt, eng::Color color) {
    // A label faded almost to nothing is skipped whole, with its ornaments.
    if (color.a <= 0.01f) return;
    Ui::texto_espaciado(c, {centro.x, centro.y - 6}, txt, color, Ui::TAM, 2, Ui::CENTRO);
    const double media = Ui::ancho_espaciado(txt, Ui::TAM, 2) / 2;
    for (int lado : {-1, 1}) {
        const eng::Vec2 p{static_cast<float>(std::round(centro.x + lado * (media + 12))), centro.y};
        Ui::rombo(c, p, 3, con_alfa(eng::BLACK, 0.7 * color.a));
        Ui::rombo(c, p, 2, color);
        const float x0 = p.x + static_cast<float>(lado * 3);
        // A rectangle starts at its left side, so the left stroke begins at its far end: it runs
        // from p.x - 13 to p.x - 3, and the right one from p.x + 3 to p.x + 13.
        c.rect({std::min(x0, x0 + lado * 10.0f), p.y, 10, 1}, con_alfa(color, 0.55 * color.a));
    }
}

void Cancionero::_dib_letra(eng::Canvas& c, eng::Rect2 a) {
    const Pista* p = pista();
    if (!p) return;
    if (_lineas.empty()) {
        if (!p->cantada) _dib_arpa(c, a);  // a sung track without lyrics leaves the area empty
        return;
    }
    // Must come before either drawing: both read the wrapped rows, and the sheet also reads the
    // heights set here.
    _medir(a.size.x);
    if (_sinc) _dib_karaoke(c, a);
    else _dib_hoja(c, a);
}

// Two passes: the first gives each line a height and a weight from its distance to the focus, the
// second draws them shifted so that the focus falls on the centre. Heights change as the focus
// glides, so they cannot be kept from _medir.
void Cancionero::_dib_karaoke(eng::Canvas& c, eng::Rect2 a) {
    const int n = static_cast<int>(_lineas.size());
    const float cx = std::round(a.pos.x + a.size.x / 2);
    const float cy = std::round(a.pos.y + a.size.y / 2);
    std::vector<double> arriba(static_cast<size_t>(n)), alto(static_cast<size_t>(n)), peso(static_cast<size_t>(n));
    double y = 0;
    for (int i = 0; i < n; ++i) {
        const Renglon& r = _lineas[static_cast<size_t>(i)];
        const double w = std::clamp(1 - std::fabs(i - _foco), 0.0, 1.0) * _luz;
        double h;
        if (r.k == "solo") {
            h = ALTO_SOLO * w;  // it vanishes away from the focus
        } else {
            if (r.ini && i > 0) y += RESPIRO;
            if (!r.rot.empty()) y += ALTO_VOZ;
            // The height grows smoothly with the weight, from 16 to 36 px for a verse of one row
            // in both sizes, so the neighbours are pushed aside without a jump.
            h = eng::lerp(PASO_CHICO * static_cast<double>(r.tam.size()) + 3,
                          PASO_GRANDE * static_cast<double>(r.cuerpo.size()) + 10, w);
        }
        arriba[static_cast<size_t>(i)] = y;
        alto[static_cast<size_t>(i)] = h;
        peso[static_cast<size_t>(i)] = w;
        y += h;
    }
    // The focused line stays on the centre line while the others slide past.
    const int f0 = std::clamp(static_cast<int>(std::floor(_foco)), 0, n - 1);
    const int f1 = std::min(f0 + 1, n - 1);
    auto medio = [&](int i) { return arriba[static_cast<size_t>(i)] + alto[static_cast<size_t>(i)] / 2; };
    // The point held at the centre slides from the middle of one line to that of the next; at 2.25
    // it is a quarter of the way. On the last line both ends are the same.
    const double ancla = eng::lerp(medio(f0), medio(f1), std::clamp(_foco - f0, 0.0, 1.0));
    const double corrimiento = cy - ancla;

    if (_luz > 0.01) {
        for (double h : FRANJAS)
            c.rect({a.pos.x - 9, static_cast<float>(cy - h), a.size.x + 18, static_cast<float>(2 * h)},
                   con_alfa(eng::BLACK, OPACIDAD_FRANJA * _luz));
    }
    for (int i = 0; i < n; ++i) {
        const Renglon& r = _lineas[static_cast<size_t>(i)];
        const double top = arriba[static_cast<size_t>(i)] + corrimiento, h = alto[static_cast<size_t>(i)];
        const double w = peso[static_cast<size_t>(i)];
        if (top > a.bottom() || top + h < a.top() - ALTO_VOZ) continue;
        if (r.k == "solo") {
            const double m = top + h / 2;
            _rotulo_rombos(c, {cx, static_cast<float>(m)}, eng::utf8::upper(r.txt),
                           con_alfa(Ui::ORO_CLARO, w * alfa_borde(a, top, top + h)));
            continue;
        }
        // The type size has no steps between, so it changes at half weight. The rows are centred
        // in the height found above, which hides the switch.
        const bool grande = w > 0.5;
        const std::vector<std::string>& filas = grande ? r.cuerpo : r.tam;
        const double paso = grande ? PASO_GRANDE : PASO_CHICO;
        const double bloque = paso * static_cast<double>(filas.size());
        const double y0 = std::round(top + (h - bloque) / 2) + 1;
        const double borde = alfa_borde(a, y0, y0 + bloque);
        if (borde <= 0) continue;
        const eng::Color base = _color_base(r);
        eng::Color color = base;
        // A voice keeps its own hue and only lightens by up to 22%; other lines turn fully to
        // light gold at the focus.
        if (voz(r.voz)) color = hacia(base, eng::WHITE, 0.22 * w);
        else if (w > 0) color = hacia(base, Ui::ORO_CLARO, w);
        const double distancia = std::fabs(i - _foco);
        const double suelo = piso(color);
        const double tope = i > _foco ? 0.94 : 0.82;  // lines to come stay a little brighter
        const double alfa =
            borde * eng::lerp(eng::lerp(std::max(suelo, tope), suelo, std::clamp(distancia / 8, 0.0, 1.0)), 1.0, w);
        if (!r.rot.empty() && top - 13 >= a.top())
            Ui::texto_espaciado(c, {cx, static_cast<float>(top - 12)}, r.rot, con_alfa(base, 0.9 * alfa), Ui::TAM, 1);
        for (size_t k = 0; k < filas.size(); ++k)
            Ui::texto(c, {cx, static_cast<float>(y0 + paso * static_cast<double>(k))}, filas[k], con_alfa(color, alfa),
                      grande ? Ui::CUERPO : Ui::TAM, Ui::CENTRO);
    }
}

void Cancionero::_dib_hoja(eng::Canvas& c, eng::Rect2 a) {
    const float cx = std::round(a.pos.x + a.size.x / 2);
    // _hoja_ref is the height on the sheet that sits at the area's centre. The origin is rounded
    // once for the whole sheet, so the lines move together by whole pixels.
    const double arriba = std::round(a.pos.y + a.size.y / 2 - _hoja_ref);
    for (const Renglon& r : _lineas) {
        const double top = arriba + r.hoja_y, h = r.hoja_h;
        if (top > a.bottom() || top + h < a.top() - ALTO_VOZ) continue;
        const double borde = alfa_borde(a, top, top + h);
        if (borde <= 0) continue;
        if (r.k == "solo") {
            _rotulo_rombos(c, {cx, static_cast<float>(top + h / 2)}, eng::utf8::upper(r.txt),
                           con_alfa(Ui::ORO, 0.9 * borde));
            continue;
        }
        const eng::Color base = _color_base(r);
        // The heading is written 12 px above the line, and is left out when that would cross the
        // area's top.
        if (!r.rot.empty() && top - 13 >= a.top())
            Ui::texto_espaciado(c, {cx, static_cast<float>(top - 12)}, r.rot, con_alfa(base, 0.9 * borde), Ui::TAM, 1);
        for (size_t k = 0; k < r.tam.size(); ++k)
            Ui::texto(c, {cx, static_cast<float>(top + PASO_HOJA * static_cast<double>(k) + 1)}, r.tam[k],
                      con_alfa(base, borde), Ui::TAM, Ui::CENTRO);
    }
}

// 19 strings plucked in turn: each flashes gold and shivers most at its middle while the track
// plays.
void Cancionero::_dib_arpa(eng::Canvas& c, eng::Rect2 a) {
    constexpr int CUERDAS = 19;
    constexpr double ENTRE = 11;
    const double cx = std::round(a.pos.x + a.size.x / 2);
    // 62 px are left for the frame and the label below: an area of 150 gives strings of 88, within
    // 36 and 110.
    const double h = std::round(std::clamp(static_cast<double>(a.size.y) - 62, 36.0, 110.0));
    const double y0 = std::round(a.pos.y + a.size.y / 2 - h / 2 - 10);
    auto fx = [](double v) { return static_cast<float>(v); };
    c.rect({fx(cx - 121), fx(y0 - 14), 242, fx(h + 28)}, con_alfa(eng::BLACK, 0.5));
    for (double ry : {y0 - 4, y0 + h + 1}) {
        c.rect({fx(cx - 108), fx(ry + 1), 217, 3}, con_alfa(eng::BLACK, 0.7));  // the shadow, a pixel lower
        c.rect({fx(cx - 108), fx(ry), 217, 3}, Ui::ORO_OSCURO);
        c.rect({fx(cx - 108), fx(ry), 217, 1}, Ui::ORO);
        for (int lado : {-1, 1}) {
            const eng::Vec2 p{fx(cx + lado * 111), fx(ry + 1)};
            Ui::rombo(c, p, 4, Ui::NEGRO);
            Ui::rombo(c, p, 3, Ui::ORO);
        }
    }
    const bool suena = sonando();
    for (int i = 0; i < CUERDAS; ++i) {
        // 19 strings 11 px apart run from cx - 99 to cx + 99, centred on the frame.
        const double x = std::round(cx - 99 + ENTRE * i);
        // Each string has its own rate, from 0.19 to 0.32 plucks a second, and its own starting
        // phase, so they sound scattered and repeat only every 3 to 5 seconds.
        const double ritmo = 0.19 + 0.13 * frac(0.618 * i);
        const double fase = frac(_t * ritmo + 0.37 * i);
        // Strongest at the pluck, when the phase returns to 0, and down to about 1% just before
        // the next. Without music it is 0: no gold and no movement.
        const double fuerza = suena ? std::exp(-4.5 * fase) : 0.0;
        const double amplitud = 3 * fuerza;
        const eng::Color base = i % 7 == 2 ? Ui::SANGRE_CLARA : Ui::TINTA_TENUE;
        // The factor 1.3 holds full gold for a moment, until the strength falls below about 0.77.
        const eng::Color color = hacia(base, Ui::ORO_CLARO, std::min(1.0, 1.3 * fuerza));
        const double temblor = std::sin(_t * (31 + 2.3 * i));
        for (double y = 0; y < h; y += 2) {
            // The sine is 0 at the top and grows to the middle, keeping the ends on the frame.
            // Rounding stills a string once its swing is under half a pixel.
            const double dx = std::round(amplitud * std::sin(eng::PI * y / h) * temblor);
            c.rect({fx(x + dx), fx(y0 + y), 1, fx(std::min(2.0, h - y))}, color);
        }
    }
    // The label goes below the frame, but is raised in a low area to stay 7 px above its bottom.
    _rotulo_rombos(c, {fx(cx), fx(std::min(a.bottom() - 7.0, y0 + h + 22))}, "INSTRUMENTAL", Ui::ORO);
}
