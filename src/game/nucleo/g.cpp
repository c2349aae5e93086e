/*
 * Keeps the state of the run in one global object and answers questions from it. Abilities are not
 * stored: they follow from the number of days won, and the health and faith maxima follow from
 * abilities and found relics, so changing those sources changes every answer. Start-up must run
 * before the state is used, screen changes are deferred to the root node, and pictures, strips and
 * the last good margins are remembered between calls.
 */
#include "nucleo/g.h"

#include <algorithm>

#include "nucleo/acciones.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/display.h"
#include "engine/render/image.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "nucleo/main.h"
#include "nucleo/textos.h"

EstadoJuego G;

namespace {

constexpr Margenes MARGEN_BASE{6, 4, 6, 4};
constexpr float MARGEN_MAX = 0.12f;   // the safe area widens a margin up to 12 % of its side
constexpr uint64_t PULSO_MIN_MS = 50;  // shortest gap between two vibration pulses
constexpr int FE_INICIAL = 10;

bool horizontal(eng::Vec2 s) { return s.x >= s.y; }

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run.
const Sub* sub_de(std::string_view clave) {
    for (const Sub& s : SUBS)
        if (s.clave == clave) return &s;
    return nullptr;
}

// On a 2400x1080 screen showing 800x360 logical pixels, a safe area starting at x = 90 gives 90 /
// 3 = 30 on the left, under the cap of 0.12 * 800 = 96. If it reaches the right edge, the 0 there
// is raised to the base of 6. On false, out is left untouched.
bool margenes_de(const LecturaPantalla& l, Margenes* out) {
    const eng::Vec2 S = l.pantalla, V = l.visible;
    const eng::Rect2& A = l.area;
    if (!A.has_area()) return false;
    // The three sizes must agree on orientation, as they may not while a phone is turning; a
    // square counts as horizontal.
    if (horizontal(A.size) != horizontal(S) || horizontal(V) != horizontal(S)) return false;
    if (A.left() < 0 || A.top() < 0) return false;
    if (A.right() > S.x + 1 || A.bottom() > S.y + 1) return false;
    const float ex = V.x / S.x, ey = V.y / S.y;
    const float mx = MARGEN_MAX * V.x, my = MARGEN_MAX * V.y;
    const Margenes& b = MARGEN_BASE;
    // The inner max keeps the upper bound from falling below the lower one on a very small visible
    // size, which std::clamp does not allow.
    out->izq = std::clamp(A.left() * ex, b.izq, std::max(b.izq, mx));
    out->arriba = std::clamp(A.top() * ey, b.arriba, std::max(b.arriba, my));
    out->der = std::clamp((S.x - A.right()) * ex, b.der, std::max(b.der, mx));
    out->abajo = std::clamp((S.y - A.bottom()) * ey, b.abajo, std::max(b.abajo, my));
    return true;
}

// ------------------------------------------------------------------ start-up

void EstadoJuego::iniciar(const std::vector<std::string>& propios, bool sin_pantalla) {
    registrar_acciones();
    leer_textos(eng::files::res("data/textos.json"));
    // Test runs (any argument of the program's own) and runs without display never touch
    // the player's files.
    persistir = propios.empty() && !sin_pantalla;
    // Loading does nothing unless persistir is set, so that flag has to be decided first.
    cargar();
}

// References handed out by tira and get_meta die here. persistir also returns to true, until
// iniciar decides it again.
void EstadoJuego::reiniciar() { *this = EstadoJuego(); }

// An unknown key gives a reference to one shared null value, so the caller need not check first.
const eng::Json& EstadoJuego::get_meta(const std::string& clave) const {
    static const eng::Json nulo;
    auto it = meta_.find(clave);
    return it == meta_.end() ? nulo : *it;
}

// ------------------------------------------------------------------ questions

bool EstadoJuego::tiene(std::string_view hab) const {
    if (debug.todo) return true;
    if (hab == "soga" || hab == "jalon") return true;
    // The position in HABILIDADES is compared with the days won: with superadas = 3, "doble",
    // "agua" and "cobija" are held and "cruz", at index 3, is not yet.
    for (size_t i = 0; i < HABILIDADES.size(); ++i)
        if (HABILIDADES[i] == hab) return static_cast<int>(i) < superadas;
    return false;
}

namespace {
// Relics are told apart by the mark inside the key: "j03_S_12_4_1" counts for "_S_" and not for
// "_F_". Only keys are looked at, not their values.
int contar_reliquias(const eng::Json& secretos, std::string_view marca) {
    int n = 0;
    for (auto it = secretos.begin(); it != secretos.end(); ++it)
        if (it.key().find(marca) != std::string::npos) ++n;
    return n;
}
}  // namespace

// Two "_S_" relics and the "escapulario" ability give 16 + 2 * 2 + 4 = 24.
int EstadoJuego::hp_max() const {
    return HP_BASE + 2 * contar_reliquias(secretos, "_S_") + (tiene("escapulario") ? 4 : 0);
}

int EstadoJuego::fe_max() const { return FE_BASE + 5 * contar_reliquias(secretos, "_F_"); }

std::vector<std::string> EstadoJuego::subs_disponibles() const {
    std::vector<std::string> v{"china", "cuchillo"};
    for (const char* s : {"agua", "cruz", "daga"})
        if (tiene(s)) v.emplace_back(s);
    return v;
}

int EstadoJuego::dano_machete(int base) const { return tiene("filo") ? base + 1 : base; }

// The visible size is never reported below 640x360, even when the display's logical size is
// smaller.
double EstadoJuego::vw() const { return std::max<double>(W, eng::Display::get().logical_size().x); }
double EstadoJuego::vh() const { return std::max<double>(H, eng::Display::get().logical_size().y); }

bool EstadoJuego::es_movil() const { return eng::Display::get().is_mobile() || debug.tactil; }

Margenes EstadoJuego::seguro() {
    if (!margen_prueba.cero()) return margen_prueba;
    if (!es_movil()) return MARGEN_BASE;
    const eng::Display& d = eng::Display::get();
    LecturaPantalla l{d.screen_size(), d.safe_area(),
                      {static_cast<float>(vw()), static_cast<float>(vh())}};
    // margenes_de divides by the screen size, so an empty one must stop here.
    if (l.pantalla.x <= 0 || l.pantalla.y <= 0) return MARGEN_BASE;
    Margenes m;
    // An implausible reading keeps the last good margins, so the layout does not jump for a
    // moment.
    if (!margenes_de(l, &m)) return hay_ultimo_seguro_ ? ultimo_seguro_ : MARGEN_BASE;
    ultimo_seguro_ = m;
    hay_ultimo_seguro_ = true;
    return m;
}

// ------------------------------------------------------------------ campaign

void EstadoJuego::nueva_partida() {
    superadas = 0;
    secretos = eng::Json::object();
    sub = "china";
    jornada = 1;
    sala = 0;
    // Computed after superadas and secretos are cleared, since both raise the maximum; earlier,
    // the old campaign's health would carry over.
    hp = hp_max();
    fe = FE_INICIAL;
    copla = 0.0;
    // An old save's pending ability notices belong to that campaign, not to this one.
    novedades = false;
    guardar();
}

void EstadoJuego::empezar_jornada(int n) {
    jornada = std::clamp(n, 0, JORNADA_MAX);
    sala = 0;
    hp = hp_max();
    // Faith is topped up to 10 but never lowered: 4 becomes 10, and 17 stays.
    fe = std::max(fe, FE_INICIAL);
    auto disp = subs_disponibles();
    // Loading only checks that the sub-weapon exists, not that it has been won, so one not yet
    // available is replaced here.
    if (std::find(disp.begin(), disp.end(), sub) == disp.end()) sub = "china";
    ir("tarjeta");
}

void EstadoJuego::jornada_superada() {
    // Winning an earlier day again must not take abilities away. This also comes before hp_max,
    // because the day just won may bring "escapulario".
    superadas = std::max(superadas, jornada);
    hp = hp_max();
    guardar();
    ir("verso");
}

void EstadoJuego::ir(const std::string& pantalla, const eng::Json& datos) {
    Main* m = main.get();
    if (!m) return;
    eng::Handle<Main> h = main;
    // The request captures copies, since the caller may be gone when it runs, and the handle is
    // asked again because the root node may be too.
    m->call_deferred([h, pantalla, datos] {
        if (Main* r = h.get()) r->ir(pantalla, datos);
    });
}

// ------------------------------------------------------------------ campaign table and texts

const Jornada& EstadoJuego::jornada_cfg(int n) const {
    if (n < 0) n = jornada;
    for (const Jornada& j : JORNADAS)
        if (j.n == n) return j;
    // A number that is not in the table falls back to its first row.
    return JORNADAS[0];
}

eng::Json EstadoJuego::jornada_txt(int n) const {
    if (n < 0) n = jornada;
    // These defaults keep every field present; the file's entry then replaces whole top-level
    // keys, so an entry with only "titulo" keeps the rest.
    eng::Json r{{"n", n},
                {"titulo", eng::strf("Jornada %d", n)},
                {"epigrafe", ""},
                {"intro", eng::Json::array()},
                {"jefe", "Espanto"},
                {"dialogo_jefe", eng::Json::array()},
                {"derrota_jefe", eng::Json::array()},
                {"verso", ""}};
    const eng::Json& lista = eng::jsonu::at(textos, "jornadas");
    if (!lista.is_array()) return r;
    for (const eng::Json& e : lista) {
        if (!e.is_object()) continue;
        // An entry without a number reads as -1 and matches no day; the first match wins.
        const double en = eng::jsonu::num(e, "n", -1.0);
        if (static_cast<long long>(en) != n) continue;
        r.update(e);
        break;
    }
    return r;
}

void EstadoJuego::leer_textos(const std::string& ruta) {
    // Emptied first, so that any failure below leaves an object without days and jornada_txt
    // answers with its defaults.
    textos = eng::Json::object();
    auto txt = eng::files::read_text(ruta);
    if (!txt) return;
    // The game goes on with its default texts, but whoever edited the file must learn why
    // their words are gone, and where the file stops making sense.
    std::string err;
    eng::Json j = eng::jsonu::parse_data(*txt, eng::Json(), &err);
    if (err.empty() && !j.is_object()) err = "no es un objeto JSON";
    if (!err.empty()) {
        eng::warnf("%s: %s; se usan los textos por defecto", ruta.c_str(), err.c_str());
        return;
    }
    revisar_textos(j, ruta);
    textos = std::move(j);
}

// ------------------------------------------------------------------ devices and resources

bool EstadoJuego::vibrar(int ms) {
    const eng::SceneTree* t = eng::SceneTree::current();
    return vibrar_en(ms, t ? t->ticks_msec() : 0);
}

bool EstadoJuego::vibrar_en(int ms, uint64_t ahora_ms) {
    if (ms <= 0 || !ajustes.vibrar) return false;
    // After a pulse at 100 ms, one at 149 is refused and one at 150 passes. Refused pulses do not
    // move the mark, and hubo_pulso_ lets the first one through at any time.
    if (hubo_pulso_ && ahora_ms - ultimo_pulso_ < PULSO_MIN_MS) return false;
    hubo_pulso_ = true;
    ultimo_pulso_ = ahora_ms;
    // Only a real handheld vibrates; this build has none, so the pulse is only counted.
    return true;
}

eng::TexturePtr EstadoJuego::tex(const std::string& ruta) {
    auto it = texturas_.find(ruta);
    if (it != texturas_.end()) return it->second;
    eng::TexturePtr t;
    if (eng::files::is_safe_relative_path(ruta)) t = eng::Texture::load(eng::files::res("assets/" + ruta), true);
    else eng::warnf("imagen rechazada: '%s' no es un nombre de recurso", ruta.c_str());
    // A null result is cached too, so a missing or rejected picture is not tried or warned about
    // again.
    texturas_.emplace(ruta, t);
    return t;
}

const Tira& EstadoJuego::tira(const std::string& nombre) {
    auto it = tiras_.find(nombre);
    if (it != tiras_.end()) return it->second;
    Tira t;
    // Checked before any path is built, because the description file is read without passing
    // through the check in tex.
    if (!eng::files::is_plain_name(nombre)) {
        eng::warnf("tira rechazada: '%s' no es un nombre de recurso", nombre.c_str());
        return tiras_.emplace(nombre, t).first->second;
    }
    t.tex = tex("sprites/" + nombre + ".png");
    const std::string desc = eng::files::res("assets/sprites/" + nombre + ".json");
    // A description that cannot be read (not a regular file, too big: warned by read_text)
    // counts as none; one that is read is taken value by value, each frame at least one pixel.
    if (std::optional<std::string> texto = eng::files::read_text(desc, eng::files::MAX_SIDECAR)) {
        leer_descripcion_tira(*texto, desc, t);
    } else if (t.tex) {
        // Without a description the whole picture is a single frame, as n stays 1.
        t.fw = t.tex->width();
        t.fh = t.tex->height();
    } else {
        // Without a renderer (tests) the picture's size still comes from the file.
        const std::string png = eng::files::res("assets/sprites/" + nombre + ".png");
        if (eng::files::exists(png)) {
            eng::Image img = eng::Image::load_png(png, true);
            if (!img.empty()) {
                t.fw = img.width();
                t.fh = img.height();
            }
        }
    }
    // Adding more strips to an unordered_map does not move its elements, so the returned reference
    // holds until reiniciar.
    return tiras_.emplace(nombre, t).first->second;
}
