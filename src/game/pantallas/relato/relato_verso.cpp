// The verse screen after a won day, in three steps: the verse won back, the song so far with the
// new line flying into its row, and the card of the day's relic. Also the song list that the
// ending draws, and the relic's emblem.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/util/log.h"
#include "engine/util/utf8.h"
#include "nucleo/g.h"
#include "pantallas/cine/cine.h"
#include "pantallas/relato/relato.h"
#include "pantallas/relato/reglas.h"
#include "sonido/snd.h"
#include "ui/ui.h"

namespace {

using eng::Color;
using eng::Json;
using eng::Rect2;
using eng::Vec2;

// The shot's layers, its sounds and the voice in _paso_verso all hang on this moment. The flash
// lasts 0.08 s, so it is over at 1.88, just before the letters begin at 1.9.
constexpr double VERSO_LUZ = 1.8;       // s: the soul arrives, the verse sounds
constexpr double VERSO_LETRAS = 1.9;    // s: the verse starts to show
constexpr double VERSO_VEL = 30;        // characters a second of the verse
constexpr double VERSO_TRAS = 1.2;      // s after the verse before step 0 moves on
constexpr double VERSO_CAE = 0.1;       // s a new character takes to drop into place
// A press is ignored until the step has been up this long, so a quick double tap does not close a
// step that has only just opened.
constexpr double PASO_MIN = 0.15;
// Kept under PASO_AUTO, so that the automatic press at 0.55 is not held back.
constexpr double PASO_MIN_AUTO = 0.5;
constexpr double PASO_AUTO = 0.55;      // automatic runs move on after this
constexpr double PLANO_VERSO = 3.0;
constexpr double VUELO = 0.5;           // s the new line flies into its row
constexpr double MARCA_PASO0 = 2.6;
constexpr double MARCA_PASOS = 0.9;

// The relic card.
constexpr double CARTA_ABRE = 0.9;
constexpr double CARTA_ABRE_DUR = 0.3;
constexpr double EMBLEMA_VIAJE = 0.4;
constexpr double NICHO = 76;
constexpr int RAYOS = 12;
constexpr int CHISPAS_CARTA = 16;
constexpr double CHISPAS_DUR = 1.4;
constexpr double FLASH_CARTA = 0.12;

std::string nombre_de_tira(std::string_view jefe) { return jefe == "diablo" ? "diablo1" : std::string(jefe); }

// Clamped smoothstep, so callers may pass times before the start or after the end: 0.25 gives
// 0.16, 0.5 gives 0.5, and anything past 1 stays at 1.
double suave(double x) { return eng::smoothstep(0.0, 1.0, std::clamp(x, 0.0, 1.0)); }

Vec2 v(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

}  // namespace

void Relato::_armar_verso() {
    const int j = G.jornada;
    const Json txt = G.jornada_txt(j);
    const Jornada& fila = G.jornada_cfg(j);
    _verso = eng::jsonu::str(txt, "verso");
    _titulo = eng::jsonu::str(txt, "titulo");
    _copla = relato::lista_de_textos(eng::jsonu::at(G.textos, "copla_final"));
    // The larger of the two counts, so replaying day 3 with 7 days won still shows 7 verses, and
    // the day just won counts even if G.superadas has not reached it. The clamp keeps it a valid
    // number of rows of _copla.
    _ganados = std::clamp(std::max(G.superadas, j), 0, static_cast<int>(_copla.size()));
    // An empty object means the day has no relic; _entrar_paso and _dib_reliquia both test for
    // that.
    _reliquia = Json::object();
    if (!fila.reliquia.vacia())
        _reliquia = {{"id", fila.reliquia.id}, {"nombre", fila.reliquia.nombre}, {"desc", fila.reliquia.desc},
                     {"uso", fila.reliquia.uso}};
    const std::string tema = fila.tema.empty() ? eng::strf("j%02d", std::clamp(j, 1, JORNADA_MAX)) : std::string(fila.tema);
    _verso_fondo = G.tex("bg/" + tema + "_lejos.png");
    Snd().parar_musica(0.3);

    const std::string jefe = nombre_de_tira(fila.jefe.empty() ? "jinete" : fila.jefe);
    // The beaten boss fades from 0 to 1.6 s while the soul rises; the flash and the burst of
    // sparks follow at VERSO_LUZ, when the soul arrives.
    const Json capas = Json::array({
        {{"tipo", "silueta"}, {"tira", "jefe_" + jefe}, {"pf", {0.5, 0.78}}, {"alto", 150}, {"alfa", 0.8}, {"t0", -1.0},
         {"apaga", 0.0}, {"apaga_dur", 1.6}, {"ojos", false}, {"flota", false}, {"filo", {0.2, 0.25, 0.5}}},
        {{"tipo", "anima"}, {"x", 0.5}, {"y0", 0.5}, {"y1", 0.18}, {"t1", VERSO_LUZ}, {"nota_y", 0.42}},
        {{"tipo", "destello"}, {"t", VERSO_LUZ}, {"dur", 0.08}, {"alfa", 0.85}},
        {{"tipo", "rafaga"}, {"t", VERSO_LUZ}, {"n", 24}, {"pf", {0.5, 0.42}}, {"vel", 120}, {"vida", 1.4},
         {"color", {Ui::ORO_CLARO.r, Ui::ORO_CLARO.g, Ui::ORO_CLARO.b}}},
    });
    const Json sonidos = Json::array({
        {{"t", 0.2}, {"sfx", "anima"}},
        {{"t", VERSO_LUZ}, {"sfx", "verse"}},
        {{"t", VERSO_LUZ}, {"sfx", "bell"}, {"tono", 1.2}, {"vol", 0.7}},
        {{"t", 2.1}, {"mus", "story"}, {"vol", 0.6}},
    });
    const Json plano{{"img", ""}, {"fondo", "verso"}, {"capas", capas}, {"sonidos", sonidos}};

    const std::string paso = eng::jsonu::str(datos, "paso");
    // A requested "copla" opens the song directly. A requested "reliquia", or a day without a
    // verse, opens the relic. Anything else starts with the verse.
    const int primero = paso == "copla" ? 1 : (paso == "reliquia" || _verso.empty()) ? 2 : 0;
    // The painter keeps a pointer to this screen, so the shot must not be drawn after the screen
    // is gone.
    const cine::Plano p(plano, [this](eng::Canvas& c, double vw, double vh) { _pintar_fondo_verso(c, vw, vh); });
    // When the verse step is skipped the shot is set at its end, so the background shows the scene
    // after the soul's arrival instead of replaying it.
    cine()->poner(p, PLANO_VERSO, primero == 0 ? 0.0 : PLANO_VERSO);
    // Has to come last: with no relic, entering step 2 leaves the screen at once through
    // _tras_verso.
    _entrar_paso(primero);
}

void Relato::_entrar_paso(int paso) {
    _paso = paso;
    _paso_t = 0.0;
    if (paso == 1) {
        // Asked for here as well as in the shot, because the screen can open on this step without
        // having played the verse.
        Snd().musica("story");
    } else if (paso == 2) {
        // Checked before any sound or vibration, so a day without a relic passes straight on with
        // no trace of the card.
        if (_reliquia.empty()) {
            _tras_verso();
            return;
        }
        Snd().musica("story");
        Snd().sfx("heal");
        Snd().sfx("bell", 1.4, 0.5);
        if (!_auto) G.vibrar(40);
    }
}

// Runs the taps and the timed advances of the three steps. It reads _paso_t but does not add the
// frame's time to it; the only change it makes is the jump that finishes the verse.
void Relato::_paso_verso(double /*dt*/, bool pulsado) {
    const int letras = relato::letras(_verso);
    // The insert stands last in the condition on purpose: it marks the voice as done, so it must
    // not run until the time has come. From then on it returns false and the block runs only once.
    if (_paso == 0 && eng::time_reached(_paso_t, VERSO_LUZ) && _hechos.insert("voz_verso").second) {
        double voz = 0.0;
        if (!_auto) {
            G.vibrar(30);
            voz = Snd().voz(eng::strf("copla_%02d", std::max(1, G.jornada)));
        }
        // Counted from the current _paso_t, not from VERSO_LUZ, because a tap may have jumped past
        // that moment. A 3 s voice begun at 1.8 moves the step on at 1.8 + 3 + 1.2 = 6.0. Without
        // a voice, the reading time is estimated from the letters.
        _verso_avanza = _paso_t + (voz > 0.0 ? voz : letras / relato::LETRAS_POR_SEGUNDO + relato::BASE_SIN_VOZ) + VERSO_TRAS;
    }
    if (_auto) {
        // Replaces the player's press: automatic runs follow the clock alone.
        pulsado = eng::time_reached(_paso_t, PASO_AUTO);
    } else {
        // Time running out acts as a press, so it passes through the same checks below as a tap.
        // _verso_avanza stays unused until the voice block has set it to a time above 0.
        if (_paso == 0 && _verso_avanza > 0.0 && eng::time_reached(_paso_t, _verso_avanza)) pulsado = true;
        if (_paso == 1 && eng::time_reached(_paso_t, COPLA_SOLA)) pulsado = true;
    }
    if (!pulsado) return;
    // The first press during the verse only finishes it. With 40 letters the time jumps to 1.9 +
    // 40/30 + 0.05 = 3.28; the extra 0.05 takes it past this test, so the next press moves on.
    if (_paso == 0 && !_auto && (_paso_t - VERSO_LETRAS) * VERSO_VEL < letras) {
        _paso_t = VERSO_LETRAS + letras / VERSO_VEL + 0.05;
        return;
    }
    if (_paso_t <= (_auto ? PASO_MIN_AUTO : PASO_MIN)) return;
    // Step 2 is the last one; after it the screen hands over to _tras_verso.
    if (_paso + 1 > 2) {
        _tras_verso();
        return;
    }
    _entrar_paso(_paso + 1);
}

// ------------------------------------------------------------------ drawing

void Relato::_pintar_fondo_verso(eng::Canvas& c, double vw, double vh) const {
    if (_verso_fondo && _verso_fondo->height() > 0) {
        const double esc = vh / _verso_fondo->height();
        const double ancho = _verso_fondo->width() * esc;
        // Guards the loop below, which advances by ancho: a width near zero would make it run
        // almost without end, and fmod by zero gives no number.
        if (ancho >= 1.0) {
            // The first copy starts at or left of the edge and the loop lays more until the width
            // is covered. With a 500 px image and 620 px scrolled, it starts at -120. _t runs on
            // across the steps, so the scroll does not jump between them.
            const double x0 = -std::fmod(_t * VERSO_FONDO_VEL, ancho);
            for (double x = x0; x < vw; x += ancho)
                c.texture_rect(_verso_fondo, {static_cast<float>(x), 0, static_cast<float>(ancho), static_cast<float>(vh)},
                               Color(0.55f, 0.55f, 0.55f));
        }
    } else {
        Ui::degradado(c, {0, 0, static_cast<float>(vw), static_cast<float>(vh)},
                      {Color(0.1f, 0.06f, 0.16f), Color(0.05f, 0.03f, 0.09f), Color(0.02f, 0.012f, 0.03f)}, 20);
    }
    for (const Chispa& ch : _chispas) {
        // Each spark climbs from 10 px below the screen to 10 px above it and starts again; ch.y
        // offsets where in that path it begins.
        const double y = vh + 10.0 - std::fmod(_t * ch.vel + ch.y * (vh + 20.0), vh + 20.0);
        const double x = ch.x * vw + 10.0 * std::sin(0.7 * _t + ch.fase);
        // Brightness falls with height, reaching 0 at the top edge, and flickers between 0.15 and
        // 0.75 of that. Wrapping back to the bottom therefore happens while the spark is unseen.
        const double a = std::max(0.0, std::clamp(y / vh, 0.0, 1.0) * (0.45 + 0.3 * std::sin(3.0 * _t + ch.fase)));
        if (a <= 0.0) continue;
        c.rect({static_cast<float>(std::floor(x)), static_cast<float>(std::floor(y)), 1, 2},
               Ui::ORO_CLARO.with_alpha(static_cast<float>(a)));
    }
    Ui::vineta(c, v(vw, vh), 0.5, 6, 16);
}

// Rows before ganados show their verse and the others three small rhombs. nueva is the row that
// flies in, and -1 matches none; vuelo is how far it has come, from 0 to 1. With escalonada the
// verses fade in one after another by _paso_t.
void Relato::_dib_lista_copla(eng::Canvas& c, const std::string& cabeza, int ganados, int nueva, bool escalonada,
                              double vuelo) {
    const int n = static_cast<int>(_copla.size());
    if (n == 0) return;
    const double vw = G.vw(), vh = G.vh();
    const float cx = static_cast<float>(std::round(vw / 2.0));
    // Rows share the height left after 86 px, between 22 and 26 each: with vh = 360 and 12 rows,
    // 274 / 12 gives 22. _dib_verso repeats this and y0 to place its count under the list, so both
    // must change together.
    const int p = std::clamp(static_cast<int>(std::floor((vh - 86.0) / n)), 22, 26);
    const double y0 = std::round((vh - p * n) / 2.0) + 14.0;
    Ui::texto_espaciado(c, {cx, static_cast<float>(y0 - 34)}, cabeza, Ui::ORO, Ui::TAM, 4, Ui::CENTRO);
    Ui::filete(c, {cx, static_cast<float>(y0 - 14)}, 120);
    const double medio = vh / 2.0 - 24.0;
    for (int i = 0; i < n; ++i) {
        const double y = y0 + p * i;
        if (i >= ganados) {
            for (int k = -1; k <= 1; ++k) Ui::rombo(c, v(cx + 10.0 * k, y + 10), 2, Ui::TINTA_APAGADA);
            continue;
        }
        float a = 1.0f;
        if (escalonada) {
            // A row without its own time in _copla_t falls back to one every 0.55 s, then takes
            // 0.4 s to fade in.
            const double desde = i < static_cast<int>(_copla_t.size()) ? _copla_t[i] : 0.55 * i;
            a = static_cast<float>(std::clamp((_paso_t - desde) / 0.4, 0.0, 1.0));
        }
        if (i == nueva) {
            // Moves in a straight line from near the middle of the screen to its row; the rhombs
            // at its sides use the same yy and travel with it.
            const double yy = vuelo < 1.0 ? std::round(medio + (y - medio) * vuelo) : y;
            Ui::texto(c, v(cx, yy), _copla[i], Ui::ORO_CLARO.with_alpha(a), TAM_NARRACION, Ui::CENTRO);
            const double media = Ui::ancho(_copla[i], TAM_NARRACION) / 2.0;
            Ui::rombo(c, v(cx - media - 12, yy + 10), 2, Ui::ORO.with_alpha(a));
            Ui::rombo(c, v(cx + media + 12, yy + 10), 2, Ui::ORO.with_alpha(a));
        } else {
            Ui::texto(c, v(cx, y), _copla[i], Ui::TINTA.with_alpha(a), TAM_NARRACION, Ui::CENTRO);
        }
    }
}

void Relato::_dib_verso(eng::Canvas& c) {
    const double vw = G.vw(), vh = G.vh();
    const float cx = static_cast<float>(std::round(vw / 2.0));
    const double cy = std::round(vh / 2.0);
    const Margenes m = G.seguro();
    if (_paso == 0) {
        const double k = _auto ? 10.0 : _paso_t - VERSO_LETRAS;
        if (k >= 0.0) {
            const float a = static_cast<float>(std::clamp(k / 0.4, 0.0, 1.0));
            const std::string verso = Ui::limpio(_verso);
            const int tam = Ui::ancho(verso, 33) <= vw - 32 ? 33 : TAM_NARRACION;
            const double arriba = std::round(cy - tam / 2.0);
            Ui::texto_espaciado(c, {cx, static_cast<float>(arriba - 44)}, "VERSO RECUPERADO", Ui::ORO.with_alpha(a), Ui::TAM,
                                4, Ui::CENTRO);
            Ui::filete(c, {cx, static_cast<float>(arriba - 16)}, 130.0 * a, Ui::ORO.with_alpha(a));
            const double abajo = arriba + tam + 14;
            Ui::filete(c, {cx, static_cast<float>(abajo)}, 130.0 * a, Ui::ORO.with_alpha(a));

            // Every revealed character but the last three as one text; each of those drops
            // into its place by itself.
            const std::u32string cps = eng::utf8::decode(verso);
            const int total = static_cast<int>(cps.size());
            const int vistos = _auto ? total : std::clamp(static_cast<int>(std::floor(k * VERSO_VEL)), 0, total);
            // Taken from the full verse, so the start stays fixed while the letters arrive.
            const double x0 = std::round(cx - Ui::ancho(verso, tam) / 2.0);
            // Three is VERSO_CAE * VERSO_VEL, 0.1 s at 30 a second: older characters have already
            // landed. Raising either constant needs a larger number here, or letters would snap
            // into place.
            const int fijos = std::max(0, vistos - 3);
            Ui::texto(c, v(x0, arriba), eng::utf8::encode(cps.substr(0, fijos)), Ui::ORO_CLARO, tam);
            for (int jx = fijos; jx < vistos; ++jx) {
                // A character starts after the measured width of the text before it plus tam / 11,
                // which is 3 px at size 33. The first one has nothing before it and starts at x0.
                const double antes = jx > 0 ? Ui::ancho(eng::utf8::encode(cps.substr(0, jx)), tam) + tam / 11.0 : 0.0;
                // At k = 0.5, 15 characters are out. Number 14 has been falling for 0.033 s and
                // sits 2 px high; number 12 has had its 0.1 s and is in place.
                const double sube = 3.0 * (1.0 - std::clamp((k - jx / VERSO_VEL) / VERSO_CAE, 0.0, 1.0));
                Ui::texto(c, v(x0 + antes, arriba - std::round(sube)), eng::utf8::encode(cps.substr(jx, 1)),
                          Ui::ORO_CLARO, tam);
            }
            double y = abajo + 10;
            if (G.jornada > 0) {
                Ui::texto(c, v(cx, y), eng::strf("Jornada %s · %s", Ui::romano(G.jornada).c_str(), _titulo.c_str()),
                          Ui::TINTA_TENUE.with_alpha(a), Ui::TAM, Ui::CENTRO);
                y += Ui::paso(Ui::TAM);
            }
            if (!_copla.empty())
                Ui::texto(c, v(cx, y), eng::strf("%d de %d", _ganados, static_cast<int>(_copla.size())),
                          Ui::ORO.with_alpha(a), Ui::TAM, Ui::CENTRO);
        }
    } else if (_paso == 1) {
        const double e = _auto ? 1.0 : suave(_paso_t / VUELO);
        // The row of today's verse is the day less one; on day 0 this is -1 and no row flies.
        _dib_lista_copla(c, "LA COPLA HASTA AHORA", _ganados, G.jornada - 1, false, e);
        const int n = static_cast<int>(_copla.size());
        if (n > 0) {
            const int p = std::clamp(static_cast<int>(std::floor((vh - 86.0) / n)), 22, 26);
            const double y0 = std::round((vh - p * n) / 2.0) + 14.0;
            // Under the last row, but never lower than 14 px above the safe bottom margin when the
            // list fills the screen.
            const double ty = std::min(y0 + p * n + 4, vh - m.abajo - 14);
            Ui::texto(c, v(cx, ty), eng::strf("%d de %d", _ganados, n), Ui::TINTA_TENUE.with_alpha(static_cast<float>(e)),
                      Ui::TAM, Ui::CENTRO);
            if (!_auto && _paso_t > VUELO) {
                const double baja = std::fmod(_t, 0.8) < 0.4 ? 1.0 : 0.0;
                const std::string toca = "Toca para seguir";
                const double py = ty + 14;
                // The hint goes below the count if it fits above the safe margin; otherwise it
                // moves to the bottom right corner.
                if (py + TAM_NARRACION + 4 <= vh - m.abajo)
                    Ui::texto(c, v(cx, py + baja), toca, Ui::TINTA_TENUE, TAM_NARRACION, Ui::CENTRO);
                else
                    Ui::texto(c, v(vw - m.der - 4, vh - m.abajo - TAM_NARRACION - 4 + baja), toca, Ui::TINTA_TENUE,
                              TAM_NARRACION, Ui::DER);
            }
        }
    } else {
        _dib_reliquia(c);
    }
    if (!_auto && _paso_t > (_paso == 0 ? MARCA_PASO0 : MARCA_PASOS)) _dib_indicador(c);
}

void Relato::_dib_reliquia(eng::Canvas& c) {
    if (_reliquia.empty()) return;
    const double vw = G.vw(), vh = G.vh();
    const Vec2 centro = v(std::round(vw / 2.0), std::round(vh / 2.0));
    // All the times of the card are measured on this. At 10 the card is open, the emblem has
    // arrived, and sparks and flash are over.
    const double k = _auto ? 10.0 : _paso_t;
    const double W = std::min(564.0, vw - 28.0);
    const double interior = W - 44.0;
    const std::string nombre = eng::jsonu::str(_reliquia, "nombre");
    const std::vector<std::string> desc = Ui::partir(eng::jsonu::str(_reliquia, "desc"), interior, TAM_NARRACION);
    const std::vector<std::string> uso = Ui::partir(eng::jsonu::str(_reliquia, "uso"), interior, TAM_NARRACION);
    // Adds up the same steps the drawing below takes with y. Two rows of description and one of
    // use make 22 + 76 + 10 + 52 + 8 + 15 + 26 + 12 = 221. Any change of spacing there has to be
    // made here too.
    const double alto = 22 + NICHO + 10 + 26.0 * desc.size() + 8 + 15 + 26.0 * uso.size() + 12;
    const Rect2 carta(static_cast<float>(std::round(centro.x - W / 2.0)), static_cast<float>(std::round(centro.y - alto / 2.0 - 4)),
                      static_cast<float>(W), static_cast<float>(alto));
    const double abre = std::clamp((k - CARTA_ABRE) / CARTA_ABRE_DUR, 0.0, 1.0);
    const Rect2 nicho(carta.left() + 22, carta.top() + 22, static_cast<float>(NICHO), static_cast<float>(NICHO));

    if (k >= CARTA_ABRE) {
        // Opens from a 2 px slit to both sides of its middle, and at full height matches carta.
        // The texts wait until then, so they never stick out of a half-open frame.
        const double h = 2.0 + (alto - 2.0) * abre;
        Ui::marco_adornado(c, {carta.left(), static_cast<float>(std::round(centro.y - 4 - h / 2.0)), carta.size.x,
                               static_cast<float>(std::round(h))});
    }
    if (abre >= 1.0) {
        // The plate on the top edge.
        const double pw = Ui::ancho_espaciado("RELIQUIA", Ui::TAM, 4) + 20;
        const Rect2 placa(static_cast<float>(std::round(centro.x - pw / 2.0)), carta.top() - 8, static_cast<float>(pw), 16);
        Ui::marco(c, placa);
        Ui::texto_espaciado(c, {centro.x, placa.top() + 2}, "RELIQUIA", Ui::ORO_CLARO, Ui::TAM, 4, Ui::CENTRO);
        Ui::hueco(c, nicho);

        const double tx = nicho.right() + 14;
        const double tw = carta.right() - 22 - tx;
        const std::vector<std::string> filas = Ui::partir(nombre, tw, TAM_NARRACION);
        const bool con_dia = G.jornada > 0;
        // The name's rows and the day's line form one block centred on the niche's height; without
        // a day the name is centred alone.
        const double bloque = 26.0 * filas.size() + (con_dia ? 16 : 0);
        double y = std::round(nicho.center().y - bloque / 2.0);
        for (const std::string& f : filas) {
            Ui::texto(c, v(tx, y), f, Ui::ORO_CLARO, TAM_NARRACION);
            y += 26;
        }
        if (con_dia)
            Ui::texto(c, v(tx, y + 2), eng::strf("Jornada %s · %s", Ui::romano(G.jornada).c_str(), _titulo.c_str()),
                      Ui::TINTA_TENUE, Ui::TAM);
        // Back to a fixed place under the niche, whatever number of rows the name took.
        y = nicho.bottom() + 10;
        for (const std::string& f : desc) {
            Ui::texto(c, v(carta.left() + 22, y), f, Ui::TINTA, TAM_NARRACION);
            y += 26;
        }
        c.rect({carta.left() + 22, static_cast<float>(y + 3), static_cast<float>(interior), 1}, Ui::ORO_OSCURO);
        y += 8;
        Ui::texto_espaciado(c, v(carta.left() + 22, y), "CÓMO SE USA", Ui::ORO, Ui::TAM, 2, Ui::IZQ);
        y += 15;
        const Color tinta = Ui::TINTA.lerp(Ui::TINTA_TENUE, 0.35f);
        for (const std::string& f : uso) {
            Ui::texto(c, v(carta.left() + 22, y), f, tinta, TAM_NARRACION);
            y += 26;
        }
    }

    // The emblem travels from the screen's centre into the niche, under its turning rays.
    const double viaje = suave((k - CARTA_ABRE) / EMBLEMA_VIAJE);
    const Vec2 donde = centro + (nicho.center() - centro) * static_cast<float>(viaje);
    // Shrinks the rays from three times their size to one: they reach from 54 to 102 px at first
    // and from 18 to 34 px in the niche.
    const double L = 3.0 - 2.0 * viaje;
    const Color rayo = Ui::ORO.with_alpha(static_cast<float>(0.16 + 0.1 * (1.0 - viaje)));
    for (int r = 0; r < RAYOS; ++r) {
        const double ang = 0.35 * _t + eng::TAU * r / RAYOS;
        const Vec2 dir = v(std::cos(ang), std::sin(ang));
        c.line(donde + dir * static_cast<float>(18 * L), donde + dir * static_cast<float>(34 * L), rayo, 2.0f);
    }
    // The scale drops from 4 to 0 during the trip; below 1 the emblem simply takes the size that
    // fits the box.
    _dib_emblema(c, donde, 4.0 * (1.0 - viaje), v(NICHO - 6, NICHO - 6));

    if (k < CHISPAS_DUR) {
        const double d = k / CHISPAS_DUR;
        for (int i = 0; i < CHISPAS_CARTA && i < static_cast<int>(_chispas.size()); ++i) {
            const Chispa& ch = _chispas[i];
            // The sparks spread in a ring, each at its own pace from ch.x, and sink by 40 * d * d,
            // slowly at first.
            const double r = 20 + 90 * d * (0.6 + 0.4 * ch.x);
            const Vec2 p = centro + v(std::cos(ch.fase) * r, std::sin(ch.fase) * r + 40 * d * d);
            c.rect({std::floor(p.x), std::floor(p.y), 2, 2}, Ui::ORO_CLARO.with_alpha(static_cast<float>(1.0 - d)));
        }
    }
    // Drawn last so that it covers the whole card; it starts at 0.8 and is gone after 0.12 s.
    if (k < FLASH_CARTA)
        c.rect({0, 0, static_cast<float>(vw), static_cast<float>(vh)},
               Color(1, 1, 1, static_cast<float>(0.8 * (1.0 - k / FLASH_CARTA))));
}

void Relato::_dib_emblema(eng::Canvas& c, Vec2 centro, double escala, Vec2 caja) {
    // The day picks the frame unless the relic's id is among HABILIDADES, whose index then takes
    // over. On day 0 this starts at -1, which the range check below turns into the drawn emblem.
    int cuadro = G.jornada - 1;
    const std::string id = eng::jsonu::str(_reliquia, "id");
    for (size_t i = 0; i < HABILIDADES.size(); ++i)
        if (HABILIDADES[i] == id) cuadro = static_cast<int>(i);
    const Tira& t = G.tira("reliquias");
    if (t.tex && cuadro >= 0 && cuadro < t.n) {
        double fit = std::min(caja.x / t.fw, caja.y / t.fh);
        // Enlarges by whole numbers only, to keep the pixels even. In a 70 px box a 32 px frame
        // gets 2 (from 2.19), a 48 px one 1 (from 1.46), and a 100 px one shrinks to 0.7.
        if (fit >= 2.0) fit = std::floor(fit);
        else if (fit > 1.0) fit = 1.0;
        // While travelling, the scale steps down in whole numbers and never goes under the size it
        // will have in the box.
        const double esc = escala >= 1.0 ? std::max(fit, std::round(escala)) : fit;
        const float w = std::floor(t.fw * esc), h = std::floor(t.fh * esc);
        c.texture_region(t.tex, {std::round(centro.x - w / 2), std::round(centro.y - h / 2), w, h},
                         {static_cast<float>(cuadro * t.fw), 0, static_cast<float>(t.fw), static_cast<float>(t.fh)});
        return;
    }
    // With no picture for the frame, a medal of nested rhombs with a cross is drawn instead, at
    // double size while escala is 3 or more and at single size after that.
    const int u = std::max(1, static_cast<int>(std::round(std::max(1.0, escala / 2.0))));
    Ui::rombo(c, centro, 26 * u, Ui::NEGRO);
    Ui::rombo(c, centro, 24 * u, Ui::ORO_OSCURO);
    Ui::rombo(c, centro, 21 * u, Ui::ORO);
    Ui::rombo(c, centro, 15 * u, Color(0.24f, 0.14f, 0.08f));
    c.rect({std::round(centro.x - 1.5f * u), std::round(centro.y - 9.5f * u), 3.0f * u, 19.0f * u}, Ui::ORO_CLARO);
    c.rect({std::round(centro.x - 6.5f * u), std::round(centro.y - 4.5f * u), 13.0f * u, 3.0f * u}, Ui::ORO_CLARO);
}
