// The day's title card: the day's heading, title and epigraph beside a narration of a few intro
// lines, over the day's landscape with its boss sliding in, and the legend's vignette after.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/util/log.h"
#include "nucleo/g.h"
#include "pantallas/relato/relato.h"
#include "pantallas/relato/reglas.h"
#include "pantallas/cine/cine.h"
#include "pantallas/cine/tablas.h"
#include "ui/ui.h"

namespace {

using eng::Json;

constexpr double ALTO_BASE = 360;
constexpr double BLOQUE_BAJO = 112;   // px below the frame's top where the block rests
constexpr double BLOQUE_ALTO = 36;    // and where it rises to once the narration starts
constexpr double BLOQUE_SUBE = 0.4;   // s the rise takes
constexpr double FUNDE = 0.5;
constexpr double FUNDE_TITULO = 0.35;
constexpr double FUNDE_EPIGRAFE = 0.9;
constexpr double ALTO_CARTA = 150;    // the boss's height on the card, for most bosses

// The result is used for the strip's name and also as the key for the floating flag and the
// height, so those tables must know the boss by this same name.
std::string nombre_de_tira(std::string_view jefe) { return jefe == "diablo" ? "diablo1" : std::string(jefe); }

}  // namespace

void Relato::_armar_tarjeta() {
    const int j = G.jornada;
    // Day 0 borrows day 1's line list and vignette, while its texts, row and voice names still go
    // by j.
    const int dia = std::max(1, j);
    const Json txt = G.jornada_txt(j);
    const Jornada& fila = G.jornada_cfg(j);
    _rotulo = j == 0 ? "SALA DE PRUEBAS" : "JORNADA " + Ui::romano(j);
    _titulo = eng::jsonu::str(txt, "titulo");
    _epigrafe = eng::jsonu::str(txt, "epigrafe");

    // Day 0 narrates day 1's chosen lines from its own intro; its voices would be day 1's
    // voices over other words, so they are named after day 0.
    const std::vector<std::string> intro = relato::lista_de_textos(eng::jsonu::at(txt, "intro"));
    _lineas.clear();
    _voces.clear();
    eng::Json lista = cine::lineas_tarjeta(dia);
    if (!lista.is_array()) lista = cine::TARJETA_DEF();
    for (const eng::Json& v : lista) {
        if (!v.is_number()) continue;
        const int n = static_cast<int>(v.get<double>());
        if (n < 1 || n > static_cast<int>(intro.size())) continue;
        _lineas.push_back(intro[n - 1]);
        _voces.push_back(eng::strf("j%02d_intro_%d", j, n));
    }
    const size_t n_tarjeta = _lineas.size();
    // Makes _narrar go to the next line on the first tap, even if the text is still being typed.
    _un_toque = true;
    _pre = _auto ? TARJETA_PRE_AUTO : TARJETA_PRE;

    const std::string tema = fila.tema.empty() ? "j01" : std::string(fila.tema);
    const std::string jefe = nombre_de_tira(fila.jefe.empty() ? "jinete" : fila.jefe);
    const bool flota = cine::flota(jefe);
    const double alto = cine::alto_silueta(jefe).value_or(ALTO_CARTA);
    const eng::Color filo = ambiente * 0.5f;

    // The entrance starts at 0.6 and lasts 1.2, so it ends at 1.8, exactly when the eyes and the
    // second sound come in; these three need to move together. A floating boss is placed higher,
    // at 0.42 of the height instead of 0.7.
    Json silueta{{"tipo", "silueta"}, {"tira", "jefe_" + jefe},  {"pf", flota ? Json{0.74, 0.42} : Json{0.74, 0.7}},
                 {"flota", flota},    {"alto", alto},           {"alfa", 0.92},
                 {"t0", 0.6},         {"dur", 1.2},             {"desliza", 12.0},
                 {"t_ojos", 1.8},     {"hz", 1.1},              {"filo", {filo.r, filo.g, filo.b}}};
    Json capas = Json::array();
    capas.push_back({{"tipo", "paralaje"}, {"lejos", "bg/" + tema + "_lejos.png"}, {"medio", "bg/" + tema + "_medio.png"},
                     {"vl", 10}, {"vm", 22}, {"baja", 40}});
    capas.push_back({{"tipo", "niebla"}, {"y0", 150}, {"y1", 360}, {"vel", -7}, {"alfa", 0.2}});
    capas.push_back({{"tipo", "velo"}, {"alfa", 0.6}, {"alfa1", 0.35}, {"cambio", 1.5}});
    if (const Json& p = eng::jsonu::at(cine::PARTICULAS(), fila.particulas); p.is_object()) capas.push_back(p);
    // This boss gets a second silhouette behind its own: a copy three times as tall, faint and
    // without eyes. It is a separate Json, so the changes leave silueta as it was.
    if (jefe == "enano") {
        Json sombra = silueta;
        sombra["alto"] = alto * 3.0;
        sombra["alfa"] = 0.35;
        sombra["ojos"] = false;
        sombra["pf"] = {0.8, 0.7};
        capas.push_back(sombra);
    }
    capas.push_back(silueta);
    Json sonidos = Json::array();
    sonidos.push_back({{"t", 0}, {"mus", fila.musica.empty() ? "level_sabana" : std::string(fila.musica)},
                       {"resp", fila.musica_respaldo.empty() ? "level_sabana" : std::string(fila.musica_respaldo)},
                       {"vol", 0.5}});
    if (j == 9) sonidos.push_back({{"t", 1.8}, {"sfx", "whistle"}, {"vol", 0.3}});
    else sonidos.push_back({{"t", 1.8}, {"sfx", "boss_roar"}, {"tono", 0.6}, {"vol", 0.25}});

    Json planos = Json::array();
    planos.push_back({{"img", ""}, {"fondo", "jornada"}, {"filtro", "cerca"}, {"linea", 0}, {"tramo", {0, 1}},
                      {"capas", capas}, {"sonidos", sonidos}});
    const std::string vineta = eng::strf("ui/leyenda_%02d", dia);
    if (n_tarjeta >= 2 && Cine::textura(vineta)) {
        Json quieta = silueta;
        quieta["alfa"] = 0.5;
        // Start times far before the shot put the entrance and the eyes in the past: at time 0 ten
        // seconds have gone by, so the boss is already standing still.
        quieta["t0"] = -10;
        quieta["t_ojos"] = -10;
        planos.push_back({{"img", vineta}, {"de", {0, 0, 640, 360}}, {"a", {48, 27, 544, 306}}, {"linea", 1},
                          {"tramo", {0, 1}}, {"entra", "fundido"}, {"capas", Json::array({quieta})}});
    }
    // One empty line keeps the timing and the shots working when no intro line was chosen. The
    // drawing code recognises it by its empty text and shows no box for it.
    if (_lineas.empty()) {
        _lineas.emplace_back();
        _voces.emplace_back();
    }
    // Lines, voices and _pre must be final by now, since durations and shots are worked out from
    // them. _mover_cine then puts up the first shot without waiting for the first _narrar.
    _preparar(planos);
    _mover_cine();
}

void Relato::_dib_tarjeta(eng::Canvas& c) {
    const double vw = G.vw(), vh = G.vh();
    const float cx = static_cast<float>(std::round(0.36 * vw));
    // The layout is made for a frame 360 high and centred in taller screens: with vh = 400
    // everything starts 20 px lower.
    const double oy = std::floor((vh - ALTO_BASE) / 2.0);
    // In automatic runs the time is fixed at 10 s, past the end of every fade, so the card is
    // drawn complete from the first frame.
    const double k = _auto ? 10.0 : _t;
    const auto funde = [&](double desde) { return static_cast<float>(std::clamp((k - desde) / FUNDE, 0.0, 1.0)); };
    const float a0 = funde(0.0), a1 = funde(FUNDE_TITULO), a2 = funde(FUNDE_EPIGRAFE);

    double e = 0.0;
    if (_i >= 0 && !_lineas.empty() && !_lineas[0].empty()) e = std::clamp((_tl - _pre) / BLOQUE_SUBE, 0.0, 1.0);
    // Eases out, fast at first. Halfway through the rise e = 0.5 gives s = 0.75, so the block is
    // at 112 - 76 * 0.75 = 55 px below the frame's top.
    const double s = 1.0 - (1.0 - e) * (1.0 - e);
    const double y = std::round(oy + (BLOQUE_BAJO + (BLOQUE_ALTO - BLOQUE_BAJO) * s));

    // The heading between two short rules that grow as it fades in.
    Ui::texto_espaciado(c, {cx, static_cast<float>(y)}, _rotulo, Ui::ORO.with_alpha(a0), Ui::TAM, 4, Ui::CENTRO);
    const double media = Ui::ancho_espaciado(_rotulo, Ui::TAM, 4) / 2.0;
    const float raya = std::round(48.0f * a0);
    if (raya >= 1) {
        const float ry = static_cast<float>(y + 5);
        // The left rule starts further left as it grows, so its inner end stays 10 px from the
        // heading and both rules spread outwards.
        c.rect({static_cast<float>(std::round(cx - media - 10 - raya)), ry, raya, 1}, Ui::ORO.with_alpha(a0));
        c.rect({static_cast<float>(std::round(cx + media + 10)), ry, raya, 1}, Ui::ORO.with_alpha(a0));
    }

    // The widest text that can be centred on cx with 12 px left at the left edge: with vw = 640,
    // cx is 230 and this is 436.
    const double ancho = 2.0 * cx - 24.0;
    const int tam = Ui::ancho(_titulo, 33) <= ancho ? 33 : TAM_NARRACION;
    Ui::texto(c, {cx, static_cast<float>(std::round(y + 20 + 6 * (1.0 - a1)))}, _titulo, Ui::TINTA.with_alpha(a1), tam,
              Ui::CENTRO);
    const double ye = y + 20 + tam + 12;
    if (a1 > 0) Ui::filete(c, {cx, static_cast<float>(ye)}, 90.0 * a1, Ui::ORO.with_alpha(a1));

    if (!_epigrafe.empty()) {
        const std::string cita = "\"" + _epigrafe + "\"";
        const int te = Ui::ancho(cita, TAM_NARRACION) <= ancho ? TAM_NARRACION : Ui::TAM;
        // Measured with its quotes. The smaller size may still be too wide, hence the wrapping;
        // the 0.6 * vw floor takes over only on screens narrower than about 200 px.
        const std::vector<std::string> filas = Ui::partir(cita, std::max(ancho, 0.6 * vw), te);
        double fy = ye + 12;
        for (const std::string& f : filas) {
            Ui::texto(c, {cx, static_cast<float>(fy)}, f, Ui::TINTA_TENUE.with_alpha(a2), te, Ui::CENTRO);
            fy += Ui::paso(te);
        }
    }
    if (_i >= 0 && _i < static_cast<int>(_lineas.size()) && !_lineas[_i].empty()) _dib_narracion(c);
}
