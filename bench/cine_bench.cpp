// Frames per second of the cutscene player in a headless run: each shot of the prologue, every
// one of its layers, over pictures of the size the story pictures have (640 x 360, made here:
// sky, ground, a grid), its time moving 1/60 s a frame through the shot and back to its start,
// drawing included (the software renderer on its offscreen target). The target is 1000 fps.
// Run bench_nivel in the same session for the level frame's figure beside it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/app/app.h"
#include "engine/render/image.h"
#include "engine/util/files.h"
#include "nucleo/g.h"
#include "pantallas/cine/cine.h"
#include "pantallas/cine/plano.h"
#include "pantallas/cine/tablas.h"

namespace {

constexpr double CUADRO = 1.0 / 60.0;

// A 640 x 360 picture with some detail: a sky gradient, ground, a grid and dark blocks.
eng::Image cuadro_de_prueba(int semilla) {
    eng::Image img(640, 360);
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x) {
            const float k = static_cast<float>(y) / 360.0f;
            eng::Color c = y < 250 ? eng::Color{0.08f + 0.25f * k, 0.07f + 0.15f * k, 0.18f + 0.02f * semilla}
                                   : eng::Color{0.22f, 0.17f, 0.1f};
            if (x % 32 == 0 || y % 32 == 0) c = c.lightened(0.25f);
            if (y >= 290 && (x / 8) % 3 == 0) c = {0.05f, 0.04f, 0.04f};
            img.set_pixel(x, y, c);
        }
    return img;
}

// A headless App over a resource tree of its own: the story pictures the prologue names (made
// here), the game's fonts and sprites linked in.
class Sala {
public:
    explicit Sala(benchmark::State& state) : app_(eng::parse_app_args({"--headless", "--draw-every-frame"})) {
        if (!app_.init(eng::AppConfig{})) {
            state.SkipWithError("no renderer");
            return;
        }
        G.iniciar({}, true);
        antes_ = eng::files::resource_root();
        std::string plantilla = "/tmp/eva_cine_bench_XXXXXX";
        if (!::mkdtemp(plantilla.data())) {
            state.SkipWithError("no temporary folder");
            return;
        }
        arbol_ = plantilla;
        std::filesystem::create_directories(arbol_ + "/assets/ui");
        for (const char* d : {"fonts", "sprites"})
            std::filesystem::create_directory_symlink(std::filesystem::absolute(antes_ + "/assets/" + d),
                                                      arbol_ + "/assets/" + d);
        int semilla = 0;
        for (const char* n : {"prologo_1", "prologo_2", "prologo_3", "prologo_4", "prologo_5", "gameover"})
            cuadro_de_prueba(semilla++).save_png(arbol_ + "/assets/ui/" + n + ".png");
        eng::files::set_resource_root(arbol_);
        cine_ = app_.tree().root()->add_child(std::make_unique<Cine>());
        listo_ = true;
    }
    ~Sala() {
        if (cine_) app_.tree().root()->remove_child(cine_).reset();
        G.reiniciar();
        if (!antes_.empty()) eng::files::set_resource_root(antes_);
        std::error_code ec;
        if (!arbol_.empty()) std::filesystem::remove_all(arbol_, ec);
    }
    bool listo() const { return listo_; }
    eng::App& app() { return app_; }
    Cine* cine() { return cine_; }

private:
    eng::App app_;
    bool listo_ = false;
    std::string antes_, arbol_;
    Cine* cine_ = nullptr;
};

void plano_del_prologo(benchmark::State& state) {
    Sala sala(state);
    if (!sala.listo()) return;
    const cine::ExisteImagen existe = [](const std::string& img) { return Cine::textura(img) != nullptr; };
    const cine::Tendido t = cine::tender(cine::PLANOS()["prologo"], std::vector<double>(8, 3.0), 0.0, false, existe);
    const eng::Json& p = t.planos[static_cast<size_t>(state.range(0))];
    const double dur = p["_fin"].get<double>() - p["_ini"].get<double>();
    Cine* cine = sala.cine();
    cine->poner(p, dur);
    double x = 0.0;
    int64_t cuadros = 0;
    for (auto _ : state) {
        x += CUADRO;
        if (x >= dur) {
            x = 0.0;
            cine->poner(p, dur);
        } else {
            cine->fijar_t(x);
        }
        sala.app().frame();
        ++cuadros;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(cuadros), benchmark::Counter::kIsRate);
}
BENCHMARK(plano_del_prologo)->DenseRange(0, 14)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
