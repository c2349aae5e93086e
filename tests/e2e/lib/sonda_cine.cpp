// Plays one of the cutscene shot lists headless against given line lengths, as a story screen
// would, printing every shot change and every cue as it fires, and writing pictures of chosen
// moments. A tool for the tests and for looking at the cutscenes, not part of the game.
//
//   sonda_cine --lista=NAME --lineas=NxSECONDS [options]
//     --lista=       a list of the cutscene tables: prologo, final, creditos, gameover
//     --archivo=     instead, a JSON file holding a list of shots put directly, one after
//                    another, each for its `dur` (4 s when it has none), their times plain
//     --lineas=      the narration: N lines of SECONDS each ("8x3"), or the lengths one by one
//                    ("3,2.5,4"); a fixed list (creditos, gameover) takes its own `dur` instead
//     --previo=      the pre-roll before line 0 (0)
//     --auto         an automatic run: no tails
//     --paso=        the clock's step in seconds (1/60)
//     --hasta=       stop the clock here (the end of the list)
//     --saltos=A:B,… when the clock first reaches A it jumps to B (forward or back)
//     --fotos=       "mitad" (the middle of every shot) or clock times "1.5,7.25"
//     --salida=      the pictures' folder (.)
//     --raiz=        the resource tree to read pictures from (the game's own)
//     --pruebas      make a test picture for every picture the list names, in the --salida
//                    folder's "raiz", and read them from there: until the story pictures exist
//     --ambiente=R,G,B  the player's ambient colour
//
// Output, one tagged line each, with the narration clock ("reloj") in seconds:
//   PLANO <n> reloj=… ini=… fin=… img=…      a shot is put on the player (n counted from 1)
//   SENAL <n>.<k> debido=… reloj=… <cue>     cue k of shot n fires (due time on the clock)
//   SFX reloj=… <name> tono=… vol=…          an effect plays
//   VIBRA reloj=… <ms>                       a vibration
//   MUSICA reloj=… <name> resp=…             music starts
//   PARAR reloj=… fundido=…                  music stops
//   ATENUAR reloj=… <factor> <seconds>       the music volume moves
//   SALTO <a> -> <b>
//   FOTO reloj=… <file>
// Exit 0, or 2 on a bad argument.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/math/mathf.h"
#include "engine/render/image.h"
#include "engine/util/files.h"
#include "engine/util/json.h"
#include "engine/util/log.h"
#include "nucleo/g.h"
#include "pantallas/cine/cine.h"
#include "pantallas/cine/plano.h"
#include "pantallas/cine/tablas.h"
#include "sonido/snd.h"

namespace {

using eng::Json;

double g_reloj = 0.0;  // the narration clock, for the printed lines

class SonidoImpreso : public Sonido {
public:
    void sfx(const std::string& n, double tono, double vol) override {
        eng::outf("SFX reloj=%.3f %s tono=%.2f vol=%.2f", g_reloj, n.c_str(), tono, vol);
    }
    void musica(const std::string& n, const std::string& r, bool, bool) override {
        eng::outf("MUSICA reloj=%.3f %s resp=%s", g_reloj, n.c_str(), r.c_str());
    }
    void parar_musica(double fundido) override { eng::outf("PARAR reloj=%.3f fundido=%.2f", g_reloj, fundido); }
    void atenuar(double factor, double d) override { eng::outf("ATENUAR reloj=%.3f %.2f %.2f", g_reloj, factor, d); }
};

class CineImpreso : public Cine {
protected:
    void _vibrar(int ms) override { eng::outf("VIBRA reloj=%.3f %d", g_reloj, ms); }
};

struct Opciones {
    std::string lista, archivo;
    std::vector<double> lineas;
    double previo = 0.0, paso = 1.0 / 60.0, hasta = -1.0;
    bool automatico = false, mitad = false, pruebas = false;
    std::vector<double> fotos;
    std::vector<std::pair<double, double>> saltos;
    std::string salida = ".", raiz;
    std::vector<float> ambiente;
};

std::vector<std::string> partir(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i <= s.size()) {
        const size_t j = s.find(sep, i);
        out.push_back(s.substr(i, j == std::string::npos ? std::string::npos : j - i));
        if (j == std::string::npos) break;
        i = j + 1;
    }
    return out;
}

bool numero(const std::string& s, double& v) {
    char* fin = nullptr;
    v = std::strtod(s.c_str(), &fin);
    return !s.empty() && fin && *fin == '\0' && std::isfinite(v);
}

bool leer(int argc, char** argv, Opciones& o) {
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        const size_t igual = arg.find('=');
        const std::string k = arg.substr(0, igual), v = igual == std::string::npos ? "" : arg.substr(igual + 1);
        double x = 0;
        if (k == "--lista") {
            o.lista = v;
        } else if (k == "--archivo") {
            o.archivo = v;
        } else if (k == "--lineas") {
            const size_t por = v.find('x');
            if (por != std::string::npos) {
                double n = 0, d = 0;
                if (!numero(v.substr(0, por), n) || !numero(v.substr(por + 1), d) || n < 0 || n > 1000) return false;
                o.lineas.assign(static_cast<size_t>(n), d);
            } else {
                for (const std::string& p : partir(v, ',')) {
                    if (!numero(p, x)) return false;
                    o.lineas.push_back(x);
                }
            }
        } else if (k == "--previo" && numero(v, x)) {
            o.previo = x;
        } else if (k == "--paso" && numero(v, x) && x > 0) {
            o.paso = x;
        } else if (k == "--hasta" && numero(v, x)) {
            o.hasta = x;
        } else if (k == "--auto") {
            o.automatico = true;
        } else if (k == "--fotos") {
            if (v == "mitad") {
                o.mitad = true;
                continue;
            }
            for (const std::string& p : partir(v, ',')) {
                if (!numero(p, x)) return false;
                o.fotos.push_back(x);
            }
        } else if (k == "--saltos") {
            for (const std::string& p : partir(v, ',')) {
                const auto ab = partir(p, ':');
                double a1 = 0, b1 = 0;
                if (ab.size() != 2 || !numero(ab[0], a1) || !numero(ab[1], b1)) return false;
                o.saltos.emplace_back(a1, b1);
            }
        } else if (k == "--salida") {
            o.salida = v;
        } else if (k == "--raiz") {
            o.raiz = v;
        } else if (k == "--pruebas") {
            o.pruebas = true;
        } else if (k == "--ambiente") {
            for (const std::string& p : partir(v, ',')) {
                if (!numero(p, x)) return false;
                o.ambiente.push_back(static_cast<float>(x));
            }
            if (o.ambiente.size() != 3) return false;
        } else {
            std::fprintf(stderr, "sonda_cine: argumento desconocido '%s'\n", arg.c_str());
            return false;
        }
    }
    return o.lista.empty() != o.archivo.empty();
}

// Every picture a list names, its replacements included.
void imagenes_de(const Json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        if (j.contains("img") && j["img"].is_string() && !j["img"].get<std::string>().empty())
            out.insert(j["img"].get<std::string>());
        for (auto& [k, v] : j.items()) imagenes_de(v, out);
    } else if (j.is_array()) {
        for (const Json& e : j) imagenes_de(e, out);
    }
}

// A test picture of 640 x 360: a night sky over a plain, a grid every 32 units so that the
// camera's travel shows, the picture's own name in lighter squares (its hash) so pictures differ,
// and dark and bright blocks along the bottom for the dissolve.
eng::Image prueba(const std::string& nombre) {
    eng::Image img(640, 360);
    const uint64_t semilla = eng::stable_hash(nombre.data(), nombre.size());
    const float tono = static_cast<float>(semilla % 97) / 97.0f;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x) {
            const float k = static_cast<float>(y) / 360.0f;
            eng::Color c = y < 250 ? eng::Color{0.08f + 0.25f * k, 0.07f + 0.15f * k, 0.18f + 0.2f * k * tono}
                                   : eng::Color{0.22f, 0.17f + 0.08f * tono, 0.1f};
            if (x % 32 == 0 || y % 32 == 0) c = c.lightened(0.25f);
            if (y >= 290 && y < 340 && (x / 8) % 3 == 0) c = {0.05f, 0.04f, 0.04f};
            if (y >= 290 && y < 340 && (x / 8) % 3 == 1) c = {0.85f, 0.8f, 0.6f};
            img.set_pixel(x, y, c);
        }
    return img;
}

bool hacer_pruebas(const Json& lista, const std::string& raiz) {
    std::set<std::string> nombres;
    imagenes_de(lista, nombres);
    std::error_code ec;
    std::filesystem::create_directories(raiz + "/assets/ui", ec);
    const std::string real = eng::files::resource_root();
    for (const char* carpeta : {"fonts", "sprites"}) {
        const std::string enlace = raiz + "/assets/" + carpeta;
        std::filesystem::remove(enlace, ec);
        std::filesystem::create_directory_symlink(std::filesystem::absolute(real + "/assets/" + carpeta), enlace, ec);
    }
    for (const std::string& n : nombres) {
        const std::string ruta = raiz + "/assets/" + n + ".png";
        std::filesystem::create_directories(std::filesystem::path(ruta).parent_path(), ec);
        std::string err;
        if (!prueba(n).save_png(ruta, &err)) {
            std::fprintf(stderr, "sonda_cine: %s: %s\n", ruta.c_str(), err.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Opciones o;
    if (!leer(argc, argv, o)) {
        std::fprintf(stderr, "uso: sonda_cine --lista=NOMBRE --lineas=NxSEGUNDOS [--fotos=mitad|t,...] ...\n");
        return 2;
    }
    Json leida;
    if (!o.archivo.empty()) {
        leida = eng::jsonu::load_file(o.archivo);
        o.lista = std::filesystem::path(o.archivo).stem().string();
    }
    const Json& lista = o.archivo.empty() ? cine::PLANOS()[o.lista] : leida;
    if (!lista.is_array() || lista.empty()) {
        std::fprintf(stderr, "sonda_cine: no hay lista '%s'\n", o.lista.c_str());
        return 2;
    }
    std::filesystem::create_directories(o.salida);
    if (o.pruebas) {
        o.raiz = o.salida + "/raiz";
        if (!hacer_pruebas(lista, o.raiz)) return 2;
    }
    // Every frame it runs is one it photographs: it draws them all.
    eng::App app(eng::parse_app_args({"--headless", "--draw-every-frame"}));
    if (!app.init(eng::AppConfig{})) {
        std::fprintf(stderr, "sonda_cine: no hay renderer\n");
        return 2;
    }
    G.iniciar({}, true);
    if (!o.raiz.empty()) eng::files::set_resource_root(o.raiz);
    instalar_snd(std::make_unique<SonidoImpreso>());
    auto* cine = app.tree().root()->add_child(std::make_unique<CineImpreso>());
    if (o.ambiente.size() == 3) cine->ambiente = {o.ambiente[0], o.ambiente[1], o.ambiente[2]};

    const cine::ExisteImagen existe = [](const std::string& img) { return Cine::textura(img) != nullptr; };
    std::vector<Json> planos;
    double total = 0.0;
    const bool fija = o.lista == "creditos" || o.lista == "gameover";
    if (!o.archivo.empty()) {
        for (const Json& p : lista) {
            planos.push_back(p);
            planos.back()["_ini"] = total;
            total += cine::num(p, "dur", 4.0);
            planos.back()["_fin"] = total;
        }
    } else if (fija) {
        const double d = cine::num(lista[0], "dur", 1.0);
        planos.push_back(cine::plano_fijo(lista[0], d, existe));
        planos.back()["_ini"] = 0.0;
        planos.back()["_fin"] = d;
        total = d;
    } else {
        cine::Tendido t = cine::tender(lista, o.lineas, o.previo, o.automatico, existe);
        planos = std::move(t.planos);
        total = t.total();
        std::string colas;
        for (double c : t.cola) colas += eng::strf(" %.2f", c);
        eng::outf("LINEAS %zu total=%.3f colas=%s", o.lineas.size(), total, colas.c_str());
    }
    if (planos.empty()) return 0;
    const double fin = o.hasta >= 0 ? o.hasta : planos.back()["_fin"].get<double>();
    if (o.mitad)
        for (const Json& p : planos) o.fotos.push_back((p["_ini"].get<double>() + p["_fin"].get<double>()) / 2);
    std::sort(o.fotos.begin(), o.fotos.end());

    int actual = -1;
    std::vector<bool> disparadas;
    std::vector<bool> saltado(o.saltos.size(), false);
    size_t foto = 0;
    long k = 0;
    double base = 0.0;  // the clock after the last jump; steps count from it
    while (true) {
        double reloj = base + k * o.paso;
        // A picture due before the next step is taken at its own time.
        const bool con_foto = foto < o.fotos.size() && o.fotos[foto] <= reloj + 1e-9;
        if (con_foto) reloj = o.fotos[foto];
        if (reloj > fin + 1e-9) break;
        g_reloj = reloj;
        const int i = cine::plano_en(planos, reloj);
        const Json& p = planos[static_cast<size_t>(i)];
        const double ini = p["_ini"].get<double>();
        if (i != actual) {
            actual = i;
            eng::outf("PLANO %d reloj=%.3f ini=%.3f fin=%.3f img=%s", i + 1, reloj, ini, p["_fin"].get<double>(),
                      cine::texto(p, "img").c_str());
            disparadas.assign(cine->_hechos.size(), false);
            cine->poner(p, p["_fin"].get<double>() - ini, reloj - ini);
        } else {
            cine->fijar_t(reloj - ini);
        }
        const Json& sonidos = eng::jsonu::at(cine->plano.d, "sonidos");
        disparadas.resize(cine->_hechos.size(), false);
        for (size_t s = 0; s < cine->_hechos.size(); ++s)
            if (cine->_hechos[s] && !disparadas[s]) {
                disparadas[s] = true;
                const Json& cue = sonidos[s];
                eng::outf("SENAL %d.%zu debido=%.3f reloj=%.3f %s", i + 1, s + 1, ini + cine::num(cue, "t", 0.0),
                          reloj, eng::jsonu::dump(cue).c_str());
            }
        // Only the pictures need drawing; every other step computes the frame state alone.
        if (con_foto) {
            app.request_draw();  // headless frames are drawn only when something reads them
            app.frame();
        } else
            cine->_calcular();
        if (con_foto) {
            const std::string archivo = eng::strf("%s/%s_p%02d_%07.3f.png", o.salida.c_str(), o.lista.c_str(), i + 1, reloj);
            std::string err;
            if (app.capture().save_png(archivo, &err, eng::Image::Png::Fast))
                eng::outf("FOTO reloj=%.3f %s", reloj, archivo.c_str());
            else
                std::fprintf(stderr, "sonda_cine: %s: %s\n", archivo.c_str(), err.c_str());
            ++foto;
            continue;  // the regular step at this clock comes next
        }
        bool salto = false;
        for (size_t s = 0; s < o.saltos.size(); ++s)
            if (!saltado[s] && reloj >= o.saltos[s].first - 1e-9) {
                saltado[s] = true;
                eng::outf("SALTO %.3f -> %.3f", reloj, o.saltos[s].second);
                base = o.saltos[s].second;
                k = 0;
                salto = true;
                // A jump forward leaves behind the pictures it passes over.
                if (base > reloj)
                    while (foto < o.fotos.size() && o.fotos[foto] < base - 1e-9) ++foto;
                break;
            }
        if (!salto) ++k;
    }
    app.tree().root()->remove_child(cine).reset();
    G.reiniciar();
    return 0;
}
