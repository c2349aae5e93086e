// Frames per second of the level with 40 awake enemies of every type and the shots they fire,
// drawing included (the software renderer on its offscreen target), headless. The target is
// 1000 fps. The hero is immortal, so the fight goes on for the whole run.
#include <benchmark/benchmark.h>

#include <string>

#include "actores/enemigos/tipos.h"
#include "actores/objetos/tiro.h"
#include "banco_comun.h"

namespace {

constexpr int ANCHO = 60, ALTO = 14, ENEMIGOS = 40;

// A flat room with a ceiling, as a level file.
std::string sala() {
    std::string texto = "@sala tropel\n";
    for (int y = 0; y < ALTO; ++y) {
        std::string fila(ANCHO, '.');
        if (y == 0 || y >= ALTO - 2) fila.assign(ANCHO, '#');
        fila[0] = fila[ANCHO - 1] = '#';
        if (y == ALTO - 3) fila[ANCHO / 2] = 'P';
        texto += fila + "\n";
    }
    return texto + "@fin\n";
}

void nivel_cuarenta_enemigos(benchmark::State& state) {
    // The game's own pictures, so the enemies draw their strips.
    banco::Banco banco(state, "enemigos", 0, sala(), true);
    if (!banco.listo()) return;
    eng::App& app = banco.app();
    registrar_enemigos();
    componentes::registrar(comp::TIRO, [] { return std::make_unique<Tiro>(); });
    Nivel* nivel = banco.abrir_nivel();
    app.frame();
    const float suelo = (ALTO - 2) * 32.0f;
    const float centro = ANCHO / 2 * 32.0f + 16;
    for (int i = 0; i < ENEMIGOS; ++i) {
        const std::string_view tipo = TIPOS_ENEMIGO[i % TIPOS_ENEMIGO.size()];
        const float x = centro - 300 + 600.0f * i / ENEMIGOS;
        const bool vuela = tipo == "anima" || tipo == "murcielago" || tipo == "luzmala" || tipo == "zamuro";
        nivel->crear_enemigo(std::string(tipo), {x, vuela ? suelo - 120 : suelo}, {});
    }

    int64_t cuadros = 0;
    for (auto _ : state) {
        app.frame();
        ++cuadros;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(cuadros), benchmark::Counter::kIsRate);
    state.counters["enemigos"] = static_cast<double>(app.tree().group_size("enemigo"));
    state.counters["tiros"] = static_cast<double>(app.tree().group_size("tiro_e"));
}

}  // namespace

BENCHMARK(nivel_cuarenta_enemigos)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK_MAIN();
