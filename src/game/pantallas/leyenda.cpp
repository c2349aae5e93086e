/*
 * Takes one legend from screen data to the next screen. _ready picks the sheet, flattens it into
 * pages and opens the first one; from then on _process moves the camera, the typewriter, the
 * captures and the page turns. Turns in both directions go through _abrir, which restarts the page
 * clock, and opening past the last page ends the reader through _terminar. Touches reach _input,
 * which tests them against the zones left by the last drawing and leaves the rest for _process.
 * Once _fin is set, the clocks and the camera still run but input does nothing.
 */
#include "pantallas/leyenda.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "engine/util/utf8.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "nucleo/ordenes.h"
#include "nucleo/pantallas.h"
#include "sonido/snd.h"
#include "ui/ui.h"

std::map<std::string, int> Leyenda::_visitas;

namespace {

RegistroComponente registro("pantallas/leyenda", [] { return std::make_unique<Leyenda>(); });

constexpr double TONO_ADELANTE = 1.1;
constexpr double TONO_ATRAS = 0.9;
constexpr double VEL_TEXTO = Ui::Maquina::VEL;
// The progress row over the vignette repeats this 720 and the same side margins in its own code,
// so change both together to keep text and row aligned.
constexpr double ANCHO_MAX_TEXTO = 720;
constexpr double ALTO_TEXTO = 0.52;  // of the visible height, over the vignette

// A whole number from screen data: a number, or a text read from its start ("3" and "3x" are 3).
int entero(const eng::Json& v, int def) {
    if (v.is_number()) {
        const double d = v.get<double>();
        // The clamp comes before the cast because converting a double outside the range of int is
        // undefined. The cast cuts the fraction: 2.9 gives 2.
        return std::isfinite(d) ? static_cast<int>(std::clamp(d, -1e9, 1e9)) : def;
    }
    // For a text the result is whatever numero_de reads; def is not used here.
    if (v.is_string()) return static_cast<int>(std::clamp(numero_de(v.get<std::string>()), -1e9, 1e9));
    return def;
}

// Eases in and out with no speed at either end: 0.25 gives about 0.16, 0.5 gives 0.5. Values
// outside 0 to 1 stay at the ends.
double suave(double x) { return eng::smoothstep(0.0, 1.0, std::clamp(x, 0.0, 1.0)); }

eng::Rect2 mezcla(eng::Rect2 a, eng::Rect2 b, double k) {
    const float f = static_cast<float>(k);
    // Position and size blend separately, so two framings of the same proportions, such as 640 x
    // 360 and 512 x 288, keep them all the way.
    return {a.pos.lerp(b.pos, f), a.size.lerp(b.size, f)};
}

}  // namespace

// A child would otherwise be drawn over its parent and cover the reader's text.
CapaVineta::CapaVineta(Leyenda* lector) : eng::Node2D("vineta"), lector_(lector) { show_behind_parent = true; }

Leyenda::Leyenda() : eng::Node2D("leyenda") {}

// ------------------------------------------------------------------ shared pieces

eng::Vec2 Leyenda::foco(int jornada) {
    if (jornada >= 1 && jornada < static_cast<int>(FOCOS.size())) return FOCOS[static_cast<size_t>(jornada)];
    return IMAGEN * 0.5f;
}

eng::TexturePtr Leyenda::vineta_de(int jornada) {
    if (jornada < 1) return nullptr;
    const std::string base = eng::strf("ui/leyenda_%02d", jornada);
    // The "_g" picture is preferred and the plain one is the fallback: day 3 tries
    // ui/leyenda_03_g.png, then ui/leyenda_03.png.
    if (eng::TexturePtr t = G.tex(base + "_g.png")) return t;
    return G.tex(base + ".png");
}

double Leyenda::realce(const eng::TexturePtr& tex) {
    const eng::Image* img = tex ? tex->image() : nullptr;
    if (!img || img->empty()) return 1.0;
    const int w = img->width(), h = img->height();
    // Samples a grid instead of every pixel: 640 x 360 gives steps of 8 and 3600 samples. The
    // minimum of 1 keeps the loops moving on pictures smaller than the grid.
    const int paso_y = std::max(1, h / 45), paso_x = std::max(1, w / 80);
    std::vector<float> lum;
    for (int y = 0; y < h; y += paso_y)
        for (int x = 0; x < w; x += paso_x) {
            const eng::Color c = img->get_pixel(x, y);
            lum.push_back(0.299f * c.r + 0.587f * c.g + 0.114f * c.b);
        }
    std::sort(lum.begin(), lum.end());
    // The 98th percentile, not the maximum, so that a few bright specks do not make a dark picture
    // count as bright.
    const double alto = lum[static_cast<size_t>(std::floor((lum.size() - 1) * 0.98))];
    if (alto >= 0.5) return 1.0;
    // Reached with a tone below 0.5, so the gain is at least 1.5: 0.45 gives 1.67, and 0.3 gives
    // 2.5, cut to 1.8. The floor of 0.05 avoids dividing by zero on a black picture.
    return std::clamp(0.75 / std::max(0.05, alto), 1.0, 1.8);
}

eng::TexturePtr Leyenda::realzada(const eng::TexturePtr& tex) {
    if (!tex) return nullptr;
    // By picture; an entry whose picture has gone (and whose address a new one may reuse) is
    // made again.
    struct Hecha {
        // Weak, so the cache does not keep the source picture alive; lock() also tells a live
        // entry from one whose address was reused.
        std::weak_ptr<eng::Texture> de;
        eng::TexturePtr copia;  // null when the picture needs no lift
    };
    static std::unordered_map<const eng::Texture*, Hecha> hechas;
    auto it = hechas.find(tex.get());
    if (it != hechas.end() && it->second.de.lock() == tex) return it->second.copia ? it->second.copia : tex;
    eng::TexturePtr out = tex;
    const double k = realce(tex);
    if (k > 1.0 && tex->image()) {
        // Works on a copy of the pixels, since the original texture is shared with other users.
        eng::Image img = *tex->image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                eng::Color c = img.get_pixel(x, y);
                const float f = static_cast<float>(k);
                img.set_pixel(x, y, eng::Color{c.r * f, c.g * f, c.b * f, c.a}.clamped());
            }
        if (eng::TexturePtr t = eng::Texture::from_image(img, false)) {
            t->set_filter(eng::Filter::Linear);
            out = t;
        }
    }
    // A picture that needs no lift is stored as null. Storing the picture itself would hold a
    // strong reference and defeat the weak one. A failed copy is stored the same way and is not
    // tried again while the picture lives.
    hechas[tex.get()] = Hecha{tex, out == tex ? nullptr : out};
    return out;
}

void Leyenda::dibujar_suave(eng::Canvas& c, const eng::TexturePtr& tex, eng::Rect2 dst, eng::Rect2 src,
                            eng::Color tinte) {
    if (!tex) return;
    const eng::Filter antes = tex->filter();
    tex->set_filter(eng::Filter::Linear);
    c.texture_region(tex, dst, src, tinte);
    tex->set_filter(antes);
}

// ------------------------------------------------------------------ rules

std::vector<Leyenda::Pagina> Leyenda::paginas_de(const mapa_viaje::Ficha& f, bool biblio, int turno) {
    // Paragraphs must come first: the drawing uses the page index plus one as the paragraph
    // number, and the camera treats page 0 as the opening shot. An empty title is what marks a
    // paragraph, so the other pages need one.
    std::vector<Pagina> out;
    // Every paragraph counts in the voice numbers, empty ones too: the clips follow the file.
    const bool voces = eng::files::is_plain_name(f.id);
    for (size_t i = 0; i < f.leyenda.size(); ++i) {
        if (f.leyenda[i].empty()) continue;
        // With the second of three paragraphs empty, the third is shown as 2 of 2 but its clip
        // still ends in _3.
        out.push_back({"", f.leyenda[i], Ui::TINTA, Ui::ORO,
                       voces ? eng::strf("leyenda_%s_%d", f.id.c_str(), static_cast<int>(i) + 1) : ""});
    }
    if (!f.ensena.empty()) out.push_back({T_QUE_ENSENA, f.ensena, Ui::TINTA, Ui::ORO, ""});
    const int n = static_cast<int>(f.sabias_que.size());
    if (n > 0 && biblio) {
        for (int i = 0; i < n; ++i) {
            std::string t = T_SABIAS;
            if (n > 1) t += eng::strf(" · %d DE %d", i + 1, n);
            out.push_back({t, f.sabias_que[static_cast<size_t>(i)], Ui::TINTA, Ui::ORO, ""});
        }
    } else if (n > 0) {
        // posmod keeps the index in range for whatever turno arrives: with 3 facts, turno 4 shows
        // the one at index 1.
        out.push_back({T_SABIAS, f.sabias_que[static_cast<size_t>(eng::posmod(turno, n))], Ui::TINTA, Ui::ORO, ""});
    }
    if (!f.en_el_juego.empty()) out.push_back({T_EN_EL_JUEGO, f.en_el_juego, JUEGO.lerp(Ui::TINTA, 0.35f), JUEGO, ""});
    return out;
}

std::string Leyenda::siguiente_de(const std::string& siguiente, bool biblio, int jornada_g) {
    // The order matters: an explicit target wins over the mode, and the campaign's day counts only
    // in story mode without a target.
    if (!siguiente.empty()) return siguiente;
    if (biblio) return "leyendas";
    if (jornada_g >= JORNADA_MAX) return "final";
    if (jornada_g <= 0) return "titulo";
    return "";
}

bool Leyenda::biblioteca_de(const eng::Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    if (v.is_string()) {
        const std::string t = eng::utf8::lower(eng::utf8::trim(v.get<std::string>()));
        // Any other text means yes, so "1" and "si" turn the mode on while " NO " does not.
        return !(t.empty() || t == "0" || t == "false" || t == "no");
    }
    return false;
}

double Leyenda::vel_con_voz(int total, double voz_dur) {
    // Typing aims to end at 85% of the clip, a little before the voice: 340 characters over 20 s
    // run at 20 per second. Short texts under long clips keep the minimum speed, and the 0.5 s
    // floor avoids a division by zero.
    return std::max(VEL_MIN_VOZ, total / std::max(0.5, 0.85 * voz_dur));
}

eng::Rect2 Leyenda::encuadre(int pag, bool parrafo, double pag_t, double voz_dur, eng::Vec2 foco, eng::Vec2 vista,
                             eng::Rect2 cam_de) {
    // Other pages keep the framing they were opened with, so the camera rests behind the sheet.
    if (!parrafo) return cam_de;
    if (pag == 0) return mezcla(VINETA_DE, VINETA_A, suave(pag_t / VINETA_SEG));
    // The larger ratio fits a window of the screen's proportions inside 480 x 270: a 960 x 540
    // view gets all of it, an 800 x 600 view gets 360 x 270.
    const double s = std::max(vista.x / RECORTE.x, vista.y / RECORTE.y);
    const double w = vista.x / s, h = vista.y / s;
    const double d = voz_dur > 0 ? voz_dur : VINETA_SEG;
    // The window drifts 8 units right over the clip, or over VINETA_SEG without one. The clamp
    // keeps it inside the picture's sides: a focus at x 470 asks for 230 and gets 160.
    const double izq = std::clamp(foco.x - 0.5 * w + 8.0 * std::clamp(pag_t / d, 0.0, 1.0), 0.0,
                                  static_cast<double>(IMAGEN.x - RECORTE.x));
    // Puts the focus 36% down the window, above the text. There is no vertical clamp: a focus at y
    // 285 gives 187.8 to 457.8, past the picture's 360, and the layer shows black there.
    const double arriba = foco.y - 0.36 * h;
    return {static_cast<float>(izq), static_cast<float>(arriba), static_cast<float>(w), static_cast<float>(h)};
}

int Leyenda::parrafos() const {
    int n = 0;
    for (const Pagina& p : _paginas) n += p.parrafo();
    return std::max(1, n);
}

// ------------------------------------------------------------------ opening

void Leyenda::_ready() {
    // Must run before _elegir_ficha, which searches by the _id and _jornada read here.
    _leer_datos();
    Snd().musica("story");
    _elegir_ficha();
    if (!_hay_ficha) {
        _terminar();
        return;
    }
    const Jornada& cfg = G.jornada_cfg(std::clamp(_jornada, 0, JORNADA_MAX));
    const std::string tema = cfg.tema.empty() ? "j01" : std::string(cfg.tema);
    fondo_ = G.tex("bg/" + tema + "_lejos.png");
    if (eng::TexturePtr v = vineta_de(_jornada)) {
        vineta_ = realzada(v);
        capa_ = make_child<CapaVineta>(this);
    }

    // A first visit creates the entry at 0. The count is used before it is raised, so visits show
    // fact 0, then 1; library visits leave it alone.
    int& turno = _visitas[_id];
    _paginas = paginas_de(_ficha, _biblio, turno);
    if (!_biblio && !_ficha.sabias_que.empty()) ++turno;

    const int n = static_cast<int>(_paginas.size());
    // Out-of-range requests land on the nearest page. Without pages this is 0, and _abrir(0) ends
    // the reader at once.
    const int primera = n > 0 ? std::clamp(entero(eng::jsonu::at(datos, "pagina"), 0), 0, n - 1) : 0;
    _pag = primera - 1;
    _abrir(primera);
}

void Leyenda::_leer_datos() {
    const eng::Json& d = get_meta("datos");
    if (d.is_object()) datos = d;
    _auto = G.debug.auto_;
    _biblio = biblioteca_de(eng::jsonu::at(datos, "biblioteca"));
    _siguiente = eng::jsonu::as_str(eng::jsonu::at(datos, "siguiente"));
    _id = eng::jsonu::as_str(eng::jsonu::at(datos, "id"));
    _jornada = entero(eng::jsonu::at(datos, "jornada"), G.jornada);
}

void Leyenda::_elegir_ficha() {
    const std::string pedida = _id;
    for (mapa_viaje::Ficha& f : mapa_viaje::fichas(mapa_viaje::leyendas())) {
        // An id, when given, decides alone; otherwise the day does. The first match wins.
        const bool es = pedida.empty() ? f.jornada == _jornada : f.id == pedida;
        if (!es) continue;
        _ficha = std::move(f);
        _hay_ficha = true;
        break;
    }
    if (!_hay_ficha) return;
    // From here on the sheet's own id and day rule, since clips, portrait and vignette are looked
    // up by them. _punto needs the corrected day, so it comes last.
    _id = _ficha.id;
    _jornada = _ficha.jornada.value_or(_jornada);
    _punto = mapa_viaje::punto_de_jornada(mapa_viaje::leyendas(), _jornada);
}

// ------------------------------------------------------------------ pages

bool Leyenda::_sobre_vineta() const {
    if (!vineta_ || _paginas.empty()) return false;
    // Once past the last page, the last one stays on the screen.
    const int n = static_cast<int>(_paginas.size());
    return _paginas[static_cast<size_t>(std::clamp(_pag, 0, n - 1))].parrafo();
}

eng::Rect2 Leyenda::_area_texto() const {
    const Margenes s = G.seguro();
    const double vw = G.vw(), vh = G.vh();
    if (_sobre_vineta()) {
        const double w = std::min(ANCHO_MAX_TEXTO, vw - s.izq - s.der - 40);
        // Only the size counts in this layout; the drawing places the lines itself from the bottom
        // up.
        return {0, 0, static_cast<float>(w), static_cast<float>(ALTO_TEXTO * vh)};
    }
    const eng::Rect2 hoja = _hoja();
    // Leaves 14 units of margin, 22 for the title and its rule and 18 for the progress row: a
    // sheet 300 high leaves 232 for text.
    return {hoja.pos.x + 14, hoja.pos.y + 14 + 22, hoja.size.x - 28, hoja.size.y - 28 - 22 - 18};
}

void Leyenda::_abrir(int n) {
    if (_voz_dur > 0) {
        Snd().callar_voz();
        _voz_dur = 0;
    }
    // Set before _area_texto is asked, because the layout, and so the wrapping width, depends on
    // the current page.
    _pag = n;
    _pag_t = 0;
    // The next camera move starts from what is on the screen now, so a turn in mid-move does not
    // jump.
    _cam_de = _cam;
    if (n >= static_cast<int>(_paginas.size())) {
        _terminar();
        return;
    }
    const Pagina& p = _paginas[static_cast<size_t>(n)];
    const eng::Rect2 area = _area_texto();
    _tam = TAM;
    std::vector<std::string> lineas = Ui::partir(p.texto, area.size.x, TAM);
    // Tries the large size first and wraps again at the small one when the lines are too tall;
    // there is no third size.
    if (static_cast<double>(lineas.size()) * Ui::paso(TAM) > area.size.y) {
        _tam = Ui::TAM;
        lineas = Ui::partir(p.texto, area.size.x, Ui::TAM);
    }
    // Speed and sound are restored on every page because a voiced page changes both.
    _maq.vel = VEL_TEXTO;
    _maq.sonido = true;
    _maq.fijar(std::move(lineas));
    if (_auto) {
        _maq.completar();
        return;
    }
    if (!p.voz.empty()) _voz_dur = Snd().voz(p.voz);
    if (_voz_dur > 0) {
        // Needs the total of the new text, so it must follow fijar.
        _maq.vel = vel_con_voz(_maq.total, _voz_dur);
        _maq.sonido = false;
    }
}

// ------------------------------------------------------------------ frame

void Leyenda::_mover_camara() {
    // _pag can be -1 or one past the end, hence the check before indexing.
    const bool parrafo = _pag >= 0 && _pag < static_cast<int>(_paginas.size()) && _paginas[_pag].parrafo();
    const eng::Rect2 meta = encuadre(_pag, parrafo, _pag_t, _voz_dur, foco(_jornada),
                                     {static_cast<float>(G.vw()), static_cast<float>(G.vh())}, _cam_de);
    // The target may itself be moving; blending towards it for 0.8 s hides the cut between pages.
    _cam = mezcla(_cam_de, meta, suave(_pag_t / VINETA_PASO));
}

void Leyenda::_process(double delta) {
    _t += delta;
    _pag_t += delta;
    _mover_camara();
    if (_fin) return;
    if (_saltos(delta)) return;
    _maq.avanzar(delta);

    // An automatic run turns its pages every 0.15 s: each is captured as soon as it stands in
    // full view (not under the fade), and waits for that. The picture is taken at the end of
    // the frame, so no page turns in the frame that asks for it.
    const Main* m = G.main.get();
    const bool a_la_vista = _auto ? !m || m->fase() == Main::Fase::QUIETO : _pag_t > MUESTRA_CAPTURA;
    bool por_capturar = false, pedida = false;
    if (!G.debug.capturas.empty() && eng::files::is_plain_name(_id)) {
        const std::string nombre = eng::strf("leyenda_%s_%d", _id.c_str(), _pag);
        // por_capturar keeps its value for the rest of this frame even after the name is added,
        // which holds the automatic turn until the next one.
        por_capturar = std::find(capturadas_.begin(), capturadas_.end(), nombre) == capturadas_.end();
        if (por_capturar && _maq.completa() && a_la_vista) {
            capturadas_.push_back(nombre);
            pedida = true;
            if (Main* principal = G.main.get()) principal->capturar(nombre);
        }
    }

    bool avanzar = false;
    if (!_auto && _t > ESPERA_ENTRADA) {
        avanzar = toque_pendiente_ || toques_.ok_accion();
        if (_biblio) {
            eng::Input& in = eng::Input::get();
            // Going back is tested first and returns, so "izq" beats a forward press in the same
            // frame.
            if (in.is_action_just_pressed("izq") && _pag > 0 && !pedida) {
                toque_pendiente_ = false;
                _atras();
                return;
            }
            if (in.is_action_just_pressed("der")) avanzar = true;
        }
    }
    toque_pendiente_ = false;
    if (_auto) {
        avanzar = _pag_t >= ESPERA_AUTO && !por_capturar;
    } else if (_voz_dur > 0 && _pag_t >= _voz_dur + TRAS_VOZ) {
        // Completing the text first lets the turn below go through instead of being spent on
        // finishing the page.
        _maq.completar();
        avanzar = true;
    }
    if (pedida) {
        toque_pendiente_ = avanzar;  // taken up next frame
        return;
    }
    if (!avanzar) return;
    // The first press finishes the typing and the next one turns the page.
    if (!_maq.completa()) {
        _maq.completar();
        return;
    }
    Snd().sfx("select", TONO_ADELANTE);
    _abrir(_pag + 1);
}

bool Leyenda::_saltos(double delta) {
    if (_auto || _t < ESPERA_ENTRADA) return false;
    _armado = std::max(0.0, _armado - delta);
    eng::Input& in = eng::Input::get();
    // One press of "pausa" both asks to skip and starts the hold; letting go puts the hold back to
    // 0.
    if (in.is_action_just_pressed("pausa")) _saltar();
    if (_fin) return true;
    if (in.is_action_pressed("pausa")) {
        _mantenido += delta;
        if (eng::time_reached(_mantenido, MANTENER)) _terminar();
    } else {
        _mantenido = 0;
    }
    return _fin;
}

void Leyenda::_input(eng::InputEvent& ev) {
    if (!toques_.evento(ev)) return;
    ev.handled = true;
    toques_.tomar();
    if (_fin || _auto || _t < ESPERA_ENTRADA) return;
    const eng::Vec2 p = toques_.pos;
    // The zones are empty until a drawing sets them, so a touch before that counts as a page
    // touch.
    if (zona_salto_ && zona_salto_->has_point(p)) {
        _saltar();
    } else if (_biblio && zona_anterior_ && zona_anterior_->has_point(p)) {
        _atras();
    } else {
        // Kept for _process so that it passes through the same capture and typing rules as the
        // keys.
        toque_pendiente_ = true;
    }
}

void Leyenda::_saltar() {
    if (_fin) return;
    if (_biblio) {
        Snd().sfx("select");
        _terminar();
    } else if (_armado > 0) {
        _terminar();
    } else {
        _armado = ARMADO;
        Snd().sfx("select");
    }
}

void Leyenda::_atras() {
    if (!_biblio || _fin || _auto || _pag <= 0) return;
    Snd().sfx("select", TONO_ATRAS);
    _abrir(_pag - 1);
}

// ------------------------------------------------------------------ the end

void Leyenda::_terminar() {
    // Skip, hold and the last page can all lead here; the guard keeps the next screen or day from
    // being started twice.
    if (_fin) return;
    _fin = true;
    Snd().callar_voz();
    _voz_dur = 0;
    const std::string sig = siguiente_de(_siguiente, _biblio, G.jornada);
    if (_auto)
        eng::outf("FLUJO leyenda j%d -> %s", _jornada,
                  sig.empty() ? eng::strf("tarjeta j%d", G.jornada + 1).c_str() : sig.c_str());
    // With the campaign on day 3 and no explicit target in story mode, the name is empty and day 4
    // starts.
    if (!sig.empty()) G.ir(sig);
    else G.empezar_jornada(G.jornada + 1);
}
