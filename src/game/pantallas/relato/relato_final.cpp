// The ending (its narration, then the whole song line by line), the credits over one fixed
// shot, and the game-over screen with its two choices.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/util/log.h"
#include "engine/util/rng.h"
#include "nucleo/g.h"
#include "pantallas/relato/relato.h"
#include "pantallas/relato/reglas.h"
#include "pantallas/cine/tablas.h"
#include "sonido/snd.h"
#include "ui/ui.h"

namespace {

using eng::Color;
using eng::Json;
using eng::Vec2;

constexpr double COPLA_PRIMERA = 0.3;   // s into the song step: the first line
constexpr double COPLA_ENTRE = 0.55;    // shortest gap between two lines
// Silence left after a recorded line before the next one may start.
constexpr double COPLA_TRAS_VOZ = 0.15;
constexpr double COPLA_FIN = 0.4;       // after the last line's time every line is out
constexpr double AUTO_FIN = 0.9;        // automatic runs leave the ending's song, the credits
constexpr double CREDITOS_TOQUE = 1.0;
// Serves twice: the shot's length when the table gives no "dur", and the time after which the
// credits end by themselves.
constexpr double CREDITOS_DUR = 30.0;
// Only the shot's fallback length; the screen itself waits for a choice however long it takes.
constexpr double GAMEOVER_DUR = 6.0;
constexpr double GAMEOVER_TOQUE = 0.5;
constexpr double GAMEOVER_AUTO = 0.6;
constexpr Color OSCURO{0.02f, 0.012f, 0.04f};

Vec2 v(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// The first shot of a list, or an empty shot.
Json primero(const std::string& lista) {
    const Json& l = eng::jsonu::at(cine::PLANOS(), lista);
    // A missing, empty or malformed list gives an empty object, so the callers' reads of "dur"
    // fall back to their defaults.
    return l.is_array() && !l.empty() && l.front().is_object() ? l.front() : Json::object();
}

}  // namespace

// ------------------------------------------------------------------ the ending

double Relato::_dur_copla() const { return (_copla_t.empty() ? 0.0 : _copla_t.back()) + COPLA_FIN; }

void Relato::_armar_final() {
    _textos_de("final");
    _pre = 0.0;
    _copla = relato::lista_de_textos(eng::jsonu::at(G.textos, "copla_final"));
    _copla_t.clear();
    for (size_t i = 0; i < _copla.size(); ++i) {
        if (i == 0) _copla_t.push_back(COPLA_PRIMERA);
        else if (_auto) _copla_t.push_back(_copla_t.back() + COPLA_PRIMERA);
        else
            _copla_t.push_back(_copla_t.back() +
                               std::max(COPLA_ENTRE, _medir_voz(eng::strf("copla_%02d", static_cast<int>(i))) + COPLA_TRAS_VOZ));
    }
    _preparar(eng::jsonu::at(cine::PLANOS(), "final"));
    _linea_pedida();
    // The song can be asked for directly through "paso", and is also where an ending without
    // narration starts. _tl goes to the total first so that _mover_cine places the picture after
    // the last line.
    if (eng::jsonu::str(datos, "paso") == "copla" || _lineas.empty()) {
        _tl = _total();
        _empezar_copla();
    }
    _mover_cine();
}

void Relato::_empezar_copla() {
    _paso = 1;
    _paso_t = 0.0;
}

void Relato::_paso_final(double dt, bool pulsado) {
    if (_paso == 0) {
        if (_narrar(dt, pulsado)) _empezar_copla();
        return;
    }
    // The narration clock keeps running under the song so the picture goes on moving.
    _tl += dt;
    _mover_cine();
    for (size_t i = 0; i < _copla_t.size(); ++i) {
        // Inserting the key in _hechos makes each line sound once, though its time stays reached
        // on all later frames. Keys count from zero and voice names from one.
        if (!eng::time_reached(_paso_t, _copla_t[i]) || !_hechos.insert(eng::strf("copla_%zu", i)).second) continue;
        if (!_auto) Snd().voz(eng::strf("copla_%02d", static_cast<int>(i + 1)));
        if (i + 1 == _copla_t.size()) Snd().sfx("rooster");
    }
    if (_auto) {
        if (_paso_t > AUTO_FIN + eng::TIME_EPS) _terminar();
        return;
    }
    if (!pulsado) return;
    // The first tap brings out the whole song and the second leaves. All lines are marked as done
    // here; otherwise the next frame would find every time reached and start the remaining voices
    // together.
    if (_paso_t < _dur_copla()) {
        _paso_t = _dur_copla();
        Snd().callar_voz();
        for (size_t i = 0; i < _copla_t.size(); ++i) _hechos.insert(eng::strf("copla_%zu", i));
    } else {
        _terminar();
    }
}

void Relato::_dib_final(eng::Canvas& c) {
    if (_paso == 0) {
        _dib_narracion(c);
        return;
    }
    c.rect({0, 0, static_cast<float>(G.vw()), static_cast<float>(G.vh())},
           OSCURO.with_alpha(static_cast<float>(0.66 * std::clamp(_paso_t / 0.5, 0.0, 1.0))));
    _dib_lista_copla(c, "LA COPLA DEL CATIRE", static_cast<int>(_copla.size()), -1, !_auto, 1.0);
    // Appears at the same moment from which a tap ends the screen instead of completing the song.
    if (!_auto && eng::time_reached(_paso_t, _dur_copla())) _dib_indicador(c);
}

// ------------------------------------------------------------------ the credits

void Relato::_armar_creditos() {
    Snd().musica("ending");
    // The credits fill _lineas directly and lay no timing on them; the drawing derives its fades
    // from _t and the line index.
    _lineas = relato::lista_de_textos(eng::jsonu::at(G.textos, "creditos"));
    const Json p = primero("creditos");
    _plano_fijo(p, eng::jsonu::num(p, "dur", CREDITOS_DUR));
}

void Relato::_paso_creditos(bool pulsado) {
    if (_auto) {
        if (_paso_t > AUTO_FIN + eng::TIME_EPS) _terminar();
        return;
    }
    if ((pulsado && _t > CREDITOS_TOQUE) || eng::time_reached(_t, CREDITOS_DUR)) _terminar();
}

void Relato::_dib_creditos(eng::Canvas& c) {
    const double vw = G.vw(), vh = G.vh();
    const float cx = static_cast<float>(std::round(vw / 2.0));
    c.rect({0, 0, static_cast<float>(vw), static_cast<float>(vh)}, OSCURO.with_alpha(0.62f));

    struct Bloque {
        int tam;
        std::vector<std::string> filas;
    };
    // Two passes: the blocks are wrapped and measured first, because the total height is needed to
    // centre them before anything is drawn.
    std::vector<Bloque> bloques;
    double alto = 0.0;
    const double ancho = std::min(vw - 32.0, 560.0);
    for (size_t i = 0; i < _lineas.size(); ++i) {
        Bloque b;
        if (i == 0) {
            b.tam = 33;
            while (b.tam > Ui::TAM && Ui::ancho(_lineas[0], b.tam) > vw - 32) b.tam -= 11;
            b.filas = {Ui::limpio(_lineas[0])};
        } else {
            b.tam = TAM_NARRACION;
            b.filas = {Ui::limpio(_lineas[i])};
            // A line wider than the column is wrapped to it. If that takes more than two rows, it
            // is wrapped again in the small size over nearly the full view width.
            if (Ui::ancho(_lineas[i], b.tam) > ancho) b.filas = Ui::partir(_lineas[i], ancho, b.tam);
            if (b.filas.size() > 2) {
                b.tam = Ui::TAM;
                b.filas = Ui::partir(_lineas[i], vw - 32, b.tam);
            }
        }
        const double filas = static_cast<double>(b.filas.size());
        // Row heights, 4 px between rows and the space after the block. Two rows at 22 give 44 + 4
        // + 10 = 58. The drawing loop below must advance y by the same amounts or the column goes
        // off centre.
        alto += b.tam * filas + 4 * (filas - 1) + (i == 0 ? 22 : 10);
        bloques.push_back(std::move(b));
    }
    double y = std::round((vh - alto - 30) / 2.0);
    for (size_t i = 0; i < bloques.size(); ++i) {
        // Blocks appear 0.6 s apart and take 0.5 s each: the third starts at 1.5 s and is complete
        // at 2 s.
        const float a = _auto ? 1.0f : static_cast<float>(std::clamp((_t - (0.3 + 0.6 * i)) / 0.5, 0.0, 1.0));
        const Bloque& b = bloques[i];
        for (const std::string& f : b.filas) {
            Ui::texto(c, v(cx, y), f, (i == 0 ? Ui::ORO_CLARO : Ui::TINTA).with_alpha(a), b.tam, Ui::CENTRO);
            y += b.tam + 4;
        }
        // Takes back the row gap added after the block's last row, which the measured height does
        // not include.
        y -= 4;
        if (i == 0) {
            Ui::filete(c, v(cx, y + 9), 120.0 * a, Ui::ORO.with_alpha(a));
            y += 22;
        } else {
            y += 10;
        }
    }
    const size_t n = _lineas.size();
    // "FIN" follows the last block. With five lines it fades in from 3.6 to 4.1 s and the
    // indicator shows after 4.6 s, though a tap is accepted from CREDITOS_TOQUE on.
    const float afin = _auto ? 1.0f : static_cast<float>(std::clamp((_t - (0.6 + 0.6 * n)) / 0.5, 0.0, 1.0));
    Ui::texto_espaciado(c, v(cx, y + 12), "FIN", Ui::ORO.with_alpha(afin), TAM_NARRACION, 6, Ui::CENTRO);
    if (!_auto && _t > 1.6 + 0.6 * n) _dib_indicador(c);
}

// ------------------------------------------------------------------ game over

void Relato::_armar_gameover() {
    Snd().musica("gameover");
    const std::vector<std::string> frases = relato::lista_de_textos(eng::jsonu::at(G.textos, "game_over"));
    // The default phrase also keeps an empty list away from the random pick, whose upper end would
    // be -1.
    _frase = frases.empty() ? FRASE_DEFECTO
                            : frases[eng::Rng::global().randi_range(0, static_cast<int64_t>(frases.size()) - 1)];
    _gameover_fondo = G.tex("ui/gameover.png");
    const Json p = primero("gameover");
    _plano_fijo(p, eng::jsonu::num(p, "dur", GAMEOVER_DUR));
    maquina.fijar(Ui::partir(_frase, _ancho_texto(), TAM_NARRACION));
    if (_auto) maquina.completar();
}

void Relato::_paso_gameover(double dt, bool pulsado) {
    maquina.avanzar(dt);
    if (_auto) {
        if (_t > GAMEOVER_AUTO + eng::TIME_EPS) _elegir_gameover(0);
        return;
    }
    if (const Ui::Direccion d = cursor_.leer(dt); d.y != 0) {
        // Wraps both ways. The added 2 is needed because % keeps the sign in C++: up from 0 gives
        // -1, then 1.
        _sel = ((_sel + d.y) % 2 + 2) % 2;
        Snd().sfx("select", 1.2);
    }
    if (pulsado && _t > GAMEOVER_TOQUE) _elegir_gameover(_sel);
}

void Relato::_elegir_gameover(int i) {
    // Once the screen is finishing, a further choice must not ask for a second destination.
    if (_fin) return;
    Snd().sfx("select");
    if (i == 0) {
        // A retry starts with full health and the same data as the lost level, plus the
        // "reintento" mark. The mark goes on a copy, so datos itself is unchanged.
        G.hp = G.hp_max();
        eng::Json d = datos;
        d["reintento"] = true;
        _salir("nivel", d);
    } else {
        _salir("titulo");
    }
}

void Relato::_dib_gameover(eng::Canvas& c) {
    const double vw = G.vw(), vh = G.vh();
    const float cx = static_cast<float>(std::round(vw / 2.0));
    // The layout is made for a height of 360 and centred in taller views: at 400 everything moves
    // down by 20.
    const double oy = std::floor((vh - 360.0) / 2.0);
    const float a = static_cast<float>(std::clamp(_t / 0.6, 0.0, 1.0));
    if (_gameover_fondo) {
        c.rect({0, 0, static_cast<float>(vw), static_cast<float>(vh)}, Color(0.02f, 0.01f, 0.02f, 0.4f));
    } else {
        // A painted night: a dark red sky, a red moon, the ground, a fallen hat and a machete.
        Ui::degradado(c, {0, 0, static_cast<float>(vw), static_cast<float>(vh)},
                      {Color(0.16f, 0.03f, 0.05f), Color(0.08f, 0.015f, 0.03f), Color(0.03f, 0.01f, 0.02f)}, 20);
        const Vec2 luna = v(vw * 0.87, oy + 46);
        // Faint discs of radius 43, 34 and 25 overlap, so the glow thickens towards the moon.
        for (int k = 3; k >= 1; --k) c.circle(luna, 16.0f + 9.0f * k, Color(0.7f, 0.12f, 0.1f, 0.05f));
        c.circle(luna, 16.0f, Color(0.62f, 0.14f, 0.12f));
        c.rect({0, static_cast<float>(vh - 54), static_cast<float>(vw), 54}, Color(0.05f, 0.015f, 0.025f));
        const double sx = std::round(vw * 0.36), sy = vh - 54;
        const Color figura(0.3f, 0.06f, 0.07f);
        c.rect({static_cast<float>(sx - 14), static_cast<float>(sy - 3), 28, 3}, figura);  // hat brim
        c.rect({static_cast<float>(sx - 7), static_cast<float>(sy - 8), 14, 5}, figura);   // crown
        c.rect({static_cast<float>(sx + 26), static_cast<float>(sy - 30), 3, 30}, figura);  // blade
        c.rect({static_cast<float>(sx + 23), static_cast<float>(sy - 36), 9, 3}, figura);  // guard
        c.rect({static_cast<float>(sx + 26), static_cast<float>(sy - 44), 3, 8}, figura);   // grip
    }
    Ui::vineta(c, v(vw, vh), 0.6, 6, 18);
    const std::string cabeza = "FIN DE LA PARTIDA";
    const int tam = Ui::ancho(cabeza, 33) <= vw - 32 ? 33 : TAM_NARRACION;
    Ui::texto(c, v(cx, oy + 62), cabeza, ROJO_NOCHE.with_alpha(a), tam, Ui::CENTRO);
    Ui::filete(c, v(cx, oy + 62 + tam + 10), 110.0 * a, Ui::ORO.with_alpha(a));
    for (size_t k = 0; k < maquina.lineas.size(); ++k) {
        // Placed by the full row's width so the phrase stays still while it is being typed.
        const double x = std::round(cx - Ui::ancho(maquina.lineas[k], TAM_NARRACION) / 2.0);
        Ui::texto(c, v(x, oy + 126 + 26.0 * k), maquina.parcial(static_cast<int>(k)), Ui::TINTA, TAM_NARRACION);
    }
    const char* opciones[2] = {"Reintentar", "Volver al título"};
    for (int i = 0; i < 2; ++i) {
        const double y = oy + 222 + 34 * i;
        // Choice zones are laid again on each draw, so they follow the view size. Rows are 34
        // apart and zones 32 high, which leaves 2 px between them and no overlap.
        zonas_eleccion[i] = eng::Rect2(static_cast<float>(cx - 150), static_cast<float>(y - 4), 300, 32);
        const bool sel = i == _sel;
        if (sel) {
            c.rect(zonas_eleccion[i], Ui::ORO.with_alpha(0.13f));
            Ui::borde(c, zonas_eleccion[i], Ui::ORO_OSCURO.with_alpha(0.8f));
            const double media = Ui::ancho(opciones[i], TAM_NARRACION) / 2.0;
            // The diamonds step 1 px outwards for half of every 0.7 s, a small pulse on the
            // selected choice.
            const double fuera = std::fmod(_t, 0.7) < 0.35 ? 1.0 : 0.0;
            Ui::rombo(c, v(cx - media - 14 - fuera, y + 12), 4, Ui::ORO_CLARO);
            Ui::rombo(c, v(cx + media + 14 + fuera, y + 12), 4, Ui::ORO_CLARO);
        }
        Ui::texto(c, v(cx, y), opciones[i], sel ? Ui::ORO_CLARO : Ui::TINTA, TAM_NARRACION, Ui::CENTRO);
    }
}
