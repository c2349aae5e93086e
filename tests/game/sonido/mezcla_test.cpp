// The shipped sounds through the real service on the virtual device: a stretch of a day (its
// song, the hero's and the fight's effects, a boss entrance) mixed frame by frame, with the
// peak and the loudness of the output reported; and every track alone, at the default and the
// loudest music setting, staying under the master limiter's ceiling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/util/files.h"
#include "engine/util/rng.h"
#include "nucleo/g.h"
#include "sonido/sonido.h"

namespace {

constexpr double CUADRO = 1.0 / 60.0;
const double TECHO = eng::db_to_linear(SonidoMezclado::TECHO_DB);

struct Medida {
    double pico = 0.0;
    double suma = 0.0;
    size_t n = 0;
    size_t en_techo = 0;  // samples held at the limiter's ceiling
    void sumar(const std::vector<float>& estereo) {
        for (float v : estereo) {
            pico = std::max(pico, static_cast<double>(std::fabs(v)));
            suma += static_cast<double>(v) * v;
            if (std::fabs(v) > TECHO * 0.995) ++en_techo;
        }
        n += estereo.size();
    }
    double techo_por_mil() const { return 1000.0 * static_cast<double>(en_techo) / std::max<size_t>(n, 1); }
    double pico_db() const { return eng::linear_to_db(std::max(pico, 1e-12)); }
    double sonoridad_db() const { return eng::linear_to_db(std::max(std::sqrt(suma / std::max<size_t>(n, 1)), 1e-12)); }
};

class Mezcla : public ::testing::Test {
protected:
    void SetUp() override {
        G.reiniciar();
        eng::Rng::global().set_seed(11);
        raiz_vieja_ = eng::files::resource_root();
        eng::files::set_resource_root(std::string(EVA_TEST_DIR) + "/..");
        auto s = std::make_unique<SonidoMezclado>(SonidoMezclado::Salida::VIRTUAL);
        s_ = s.get();
        instalar_snd(std::move(s));
    }
    void TearDown() override {
        instalar_snd(nullptr);
        eng::files::set_resource_root(raiz_vieja_);
        G.reiniciar();
    }
    // Runs `segundos` of frames; `en_cuadro(k)` plays what frame k plays.
    Medida correr(double segundos, const std::function<void(int)>& en_cuadro = nullptr) {
        Medida m;
        const int cuadros = static_cast<int>(std::lround(segundos * 60.0));
        for (int k = 0; k < cuadros; ++k) {
            if (en_cuadro) en_cuadro(k);
            s_->cuadro(CUADRO);
            m.sumar(s_->ultima_mezcla());
        }
        return m;
    }
    SonidoMezclado* s_ = nullptr;
    std::string raiz_vieja_;
};

TEST_F(Mezcla, LaMusicaSolaNoLlegaAlLimitador) {
    const char* pistas[] = {"cancion_j01", "cancion_j02", "cancion_j03", "cancion_j04", "cancion_j05",
                            "cancion_j06", "cancion_j07", "cancion_j08", "cancion_j09", "cancion_j10",
                            "level_sabana", "level_monte", "level_pueblo", "title", "boss",
                            "final_boss", "story", "gameover", "ending"};
    for (double ajuste : {0.6, 1.0}) {
        G.ajustes.musica = ajuste;
        for (const char* p : pistas) {
            SCOPED_TRACE(std::string(p) + " al " + std::to_string(ajuste));
            s_->musica(p);
            ASSERT_EQ(s_->musica_actual(), p);
            const Medida m = correr(s_->duracion_musica());
            // A peak at the ceiling would be the limiter at work; it stays clear of it.
            EXPECT_LT(m.pico_db(), SonidoMezclado::TECHO_DB - 0.5);
            if (ajuste == 0.6 && std::string(p) != "gameover") {  // the one that ends in silence
                // -21 dBFS tracks at the default setting (0.6, -4.4 dB) and the -2 dB trim.
                EXPECT_NEAR(m.sonoridad_db(), -27.4, 0.5);
            }
            s_->musica("");
        }
    }
}

TEST_F(Mezcla, UnaJornadaConMusicaYEfectos) {
    s_->musica("cancion_j01", "level_sabana");
    const Medida sola = correr(20.0);

    // The same stretch again with the day's play over it: a run of jumps and landings, machete
    // combos and hits on enemies, pick-ups, deaths, and a heavy blow now and then.
    s_->musica("cancion_j01", "level_sabana", true);
    std::map<std::string, int> tocados;
    auto sfx = [&](const char* n, double tono = 1.0, double vol = 1.0) {
        s_->sfx(n, tono, vol);
        ++tocados[n];
    };
    const double combo[] = {1.0, 1.1, 0.82};
    const Medida juego = correr(20.0, [&](int k) {
        if (k % 70 == 0) sfx("jump");
        if (k % 70 == 38) sfx("land");
        if (k % 30 == 10) sfx("machete", combo[(k / 30) % 3]);
        if (k % 30 == 14) sfx("hit");
        if (k % 90 == 16) sfx("sangre");
        if (k % 120 == 20) sfx("enemy_die");
        if (k % 120 == 35) sfx("anima", 1.1);
        if (k % 150 == 60) sfx("pickup");
        if (k % 240 == 100) s_->golpe_fuerte();
        if (k % 300 == 150) sfx("player_hurt");
    });

    // The boss's entrance: the song fades, thunder, the boss music with tension, the roar.
    const Medida jefe = correr(8.0, [&](int k) {
        if (k == 0) s_->parar_musica(0.8);
        if (k == 60) {
            sfx("thunder");
            s_->musica("boss");
            s_->tension(true, 0.4);
        }
        if (k == 150) {
            s_->tension(false);
            sfx("boss_roar", 1.1, 0.6);
        }
        if (k > 200 && k % 24 == 0) sfx("machete");
        if (k > 200 && k % 24 == 4) sfx("boss_hit");
    });

    for (auto [nombre, m] : {std::pair{"musica sola", &sola}, {"jornada", &juego}, {"jefe", &jefe}})
        std::printf("MEZCLA %s: pico %.1f dBFS, sonoridad %.1f dBFS, en el techo %.2f por mil\n", nombre,
                    m->pico_db(), m->sonoridad_db(), m->techo_por_mil());

    EXPECT_LT(sola.pico_db(), SonidoMezclado::TECHO_DB - 0.5);
    // The effects are heard over the music, and nothing passes the ceiling however they stack.
    EXPECT_GT(juego.sonoridad_db(), sola.sonoridad_db() + 1.0);
    EXPECT_LE(juego.pico, TECHO + 1e-4);
    EXPECT_LT(juego.techo_por_mil(), 1.0) << "los efectos viven pegados al limitador";
    EXPECT_LE(jefe.pico, TECHO + 1e-4);
    EXPECT_GT(jefe.sonoridad_db(), -40.0);
    EXPECT_GE(tocados["machete"], 30);
}

}  // namespace
