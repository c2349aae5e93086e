// Effects: gains and limits, the pool of 12, the repeat filter, varied pitch, aliases, the
// master limiter and the files that are not there or not sound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include "engine/math/mathf.h"
#include "engine/util/log.h"
#include "nucleo/g.h"
#include "game/sonido/snd_ayuda.h"

namespace {

using snd_prueba::Sonidos;

// The tests judge the service by which effect players are busy and at what pitch and level, and
// render output only where sound itself matters. A case normally writes its files, calls nuevo(),
// then plays and reads the pool, so the counts hold just that case's sounds.
class Efectos : public Sonidos {
protected:
    // The players sounding right now, in pool order: (pitch, dB).
    std::vector<std::pair<double, double>> sonando() const {
        // Idle players are skipped, so v[0] is the lowest-numbered busy player and not necessarily
        // player 0. Tests that read v[0] as the latest sound must let the earlier ones end first.
        std::vector<std::pair<double, double>> v;
        for (int i = 0; i < SonidoMezclado::EFECTOS; ++i)
            if (s_->efecto(i).is_playing()) v.emplace_back(s_->efecto(i).pitch(), s_->efecto(i).volume_db());
        return v;
    }
};

TEST_F(Efectos, NivelYTonoSalenDelAjusteLaGananciaYLosTopes) {
    // The expected level is 20·log10(setting x the effect's own gain x volume): for "select", 0.8
    // x 0.55 x 1.0 = 0.44, which is -7.1309 dB. In rows with suena false the last two numbers are
    // fillers and are not compared.
    struct Caso {
        const char* nombre;
        double tono, volumen, ajuste;
        bool suena;
        double db, tono_final;
    };
    const Caso casos[] = {
        {"thunder", 1.0, 1.0, 0.8, true, 1.5836, 1.0},      // 0.8 x 1.5 = 1.2
        {"select", 1.2, 1.0, 0.8, true, -7.1309, 1.2},      // 0.8 x 0.55 = 0.44
        {"holy_water", 1.0, 1.0, 0.8, true, 0.3407, 1.0},   // 1.04
        {"cross", 1.0, 1.0, 0.8, true, -1.9382, 1.0},       // not in the table: 1.0
        {"cross", 1.0, 1.0, 0.0, false, 0, 0},              // effects off
        {"cross", 1.0, 0.001, 1.0, false, 0, 0},            // exactly 0.001: nothing
        {"cross", 1.0, 5.0, 1.0, true, 6.0206, 1.0},        // capped at 2 (+6 dB)
        {"cross", 0.1, 1.0, 1.0, true, 0.0, 0.3},           // pitch floor
        {"cross", 9.0, 1.0, 1.0, true, 0.0, 3.0},           // pitch ceiling
        {"jump", 1.0, std::nan(""), 0.8, false, 0, 0},      // a broken volume plays nothing
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nombre) + " tono " + std::to_string(c.tono) + " vol " + std::to_string(c.volumen));
        efecto(c.nombre);
        SonidoMezclado& s = nuevo();
        // The setting goes in after nuevo() and before sfx(), so the level being checked is worked
        // out from this row's value.
        G.ajustes.sfx = c.ajuste;
        s.sfx(c.nombre, c.tono, c.volumen);
        auto v = sonando();
        // This must be an ASSERT: v[0] is read below and would not exist if nothing had sounded.
        ASSERT_EQ(v.size(), c.suena ? 1u : 0u);
        if (!c.suena) continue;
        EXPECT_NEAR(v[0].first, c.tono_final, 1e-9);
        EXPECT_NEAR(v[0].second, c.db, 1e-3);
    }
}

TEST_F(Efectos, ElDecimoterceroSePierdeSinCortarANinguno) {
    efecto("bell", 1.0);
    // The pitches run from 0.5 to 1.6. At a single pitch the repeat filter would drop all but the
    // first call and the pool would never fill.
    for (int i = 0; i < 12; ++i) s_->sfx("bell", 0.5 + 0.1 * i);  // distinct pitches, distinct keys
    auto antes = sonando();
    ASSERT_EQ(antes.size(), 12u);
    // 2.9 is a pitch not used yet, so only the full pool can be what refuses it.
    s_->sfx("bell", 2.9);
    // Comparing every (pitch, dB) pair in order shows that no player was taken over by the
    // newcomer, which a bare count of 12 would not.
    EXPECT_EQ(sonando(), antes);
    EXPECT_EQ(s_->mezclador().playing_count(), 12);
    // Once they have ended, the next one takes the first player again.
    segundos(2.1);  // the slowest (pitch 0.5) lasts 2 s
    ASSERT_TRUE(sonando().empty());
    s_->sfx("bell", 2.9);
    EXPECT_TRUE(s_->efecto(0).is_playing());
    EXPECT_DOUBLE_EQ(s_->efecto(0).pitch(), 2.9);
}

TEST_F(Efectos, FiltroDeRepeticionPorNombreYTono) {
    struct Llamada {
        double espera;  // seconds of frame clock before the call
        const char* nombre;
        double tono;
    };
    // The rows place the filter's interval between 0.02 s, still refused, and 0.05 s, accepted.
    // The key joins name and pitch, with near pitches falling together: 1.201 and 1.199 both round
    // to 1.20.
    struct Caso {
        const char* que;
        std::vector<Llamada> llamadas;
        size_t suenan;
    };
    const Caso casos[] = {
        {"dos golpes a 0.02 s", {{0, "hit", 1.0}, {0.02, "hit", 1.0}}, 1},
        {"mismo cuadro", {{0, "cross", 1.0}, {0, "cross", 1.0}}, 1},
        {"otro tono, otra clave", {{0, "hit", 1.0}, {0, "hit", 1.2}}, 2},
        {"el mismo tono distinto de 1", {{0, "cross", 1.2}, {0.01, "cross", 1.2}}, 1},
        {"tonos que se escriben igual", {{0, "cross", 1.201}, {0, "cross", 1.199}}, 1},
        {"1 dentro de la tolerancia", {{0, "cross", 1.0}, {0, "cross", 1.000001}}, 1},
        {"pasado el intervalo", {{0, "cross", 1.0}, {0.05, "cross", 1.0}}, 2},
        {"otro nombre", {{0, "cross", 1.0}, {0, "hit", 1.0}}, 2},
    };
    // Clips of 1 s outlast every wait in the table, so the players still busy at the end equal the
    // calls that passed the filter.
    efecto("hit", 1.0);
    efecto("cross", 1.0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        SonidoMezclado& s = nuevo();
        cuadros(10);  // the clock away from zero
        for (const Llamada& l : c.llamadas) {
            // A wait of 0 runs no frame at all, which puts both calls at the same instant of the
            // clock.
            if (l.espera > 0) s.cuadro(l.espera);
            s.sfx(l.nombre, l.tono);
        }
        EXPECT_EQ(sonando().size(), c.suenan);
    }
}

TEST_F(Efectos, LosVariadosCambianDeTonoSoloAlTonoNormal) {
    // At 0.01 s even the slowest varied pitch, 0.92, ends in about 0.011 s, well inside the three
    // frames between calls, so each pass finds exactly one player busy.
    efecto("machete", 0.01);
    efecto("cross", 0.01);
    std::set<double> tonos;
    for (int i = 0; i < 20; ++i) {
        s_->sfx("machete");
        auto v = sonando();
        ASSERT_EQ(v.size(), 1u);
        EXPECT_GE(v[0].first, 0.92);
        EXPECT_LE(v[0].first, 1.08);
        tonos.insert(v[0].first);
        cuadros(3);  // 0.05 s: past the filter, and the clip has ended
    }
    // A fixed pitch would leave one value in the set; more than 10 out of 20 shows a real spread
    // without asking that no two draws agree.
    EXPECT_GT(tonos.size(), 10u);
    s_->sfx("machete", 1.3);
    ASSERT_EQ(sonando().size(), 1u);
    EXPECT_DOUBLE_EQ(sonando()[0].first, 1.3);
    // Without this wait the 1.3 machete would still hold the first player and be read in place of
    // "cross".
    cuadros(3);
    s_->sfx("cross");
    EXPECT_DOUBLE_EQ(sonando()[0].first, 1.0);
}

TEST_F(Efectos, AliasCuandoFaltaElPropio) {
    struct Caso {
        const char* pedido;
        double tono, volumen;
        std::vector<const char*> archivos;
        std::vector<std::pair<double, double>> suenan;  // pitch, dB
    };
    // Levels assume an effects setting of 0.8, which this test does not set itself. In the
    // "latido" row the pitch asked for is 2.0 but 0.9 is expected, while the volume of 2 does
    // multiply: 0.8 x 0.5 x 2 x 0.5 = 0.4, or -7.9588 dB.
    const Caso casos[] = {
        // bell: 0.8 x 1.3 (its own gain) x 1.0; boss_roar: 0.8 x 1.0 x 0.5
        {"emboscada", 1.0, 1.0, {"bell", "boss_roar"}, {{0.7, 0.3407}, {1.4, -7.9588}}},
        {"emboscada", 1.0, 1.0, {"bell"}, {{0.7, 0.3407}}},
        {"emboscada", 1.0, 1.0, {"emboscada", "bell", "boss_roar"}, {{1.0, -0.3546}}},  // 0.8 x 1.2
        {"emboscada", 1.0, 1.0, {}, {}},
        {"anima", 1.0, 1.0, {"pickup"}, {{1.6, -15.4938}}},   // 0.8 x 0.6 x 0.35
        {"latido", 2.0, 2.0, {"land"}, {{0.9, -7.9588}}},     // 0.8 x 0.5 x 2 x 0.5
        {"hit", 1.0, 1.0, {"bell"}, {}},                      // no alias row
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pedido + std::string(" con ") + std::to_string(c.archivos.size()) + " archivos");
        // Files from the previous case must go first: a leftover "emboscada" would play as itself
        // and hide the alias.
        for (const char* n : {"emboscada", "bell", "boss_roar", "pickup", "land"})
            std::remove(ruta(std::string("assets/audio/") + n + ".wav").c_str());
        for (const char* a : c.archivos) efecto(a);
        SonidoMezclado& s = nuevo();
        s.sfx(c.pedido, c.tono, c.volumen);
        auto v = sonando();
        ASSERT_EQ(v.size(), c.suenan.size());
        for (size_t i = 0; i < v.size(); ++i) {
            EXPECT_NEAR(v[i].first, c.suenan[i].first, 1e-9);
            EXPECT_NEAR(v[i].second, c.suenan[i].second, 1e-3);
        }
    }
}

TEST_F(Efectos, LasFilasDelAliasNoPasanPorElFiltro) {
    efecto("bell");
    s_->sfx("emboscada");      // plays "bell" at 0.7 for it
    s_->sfx("bell", 0.7);      // its own key has not been played
    s_->sfx("emboscada");      // the alias's own key has
    // The two are the alias's bell and the direct bell. Were alias rows entered in the filter as
    // "bell" at 0.7, the second call would be dropped and only one would sound.
    EXPECT_EQ(sonando().size(), 2u);
}

TEST_F(Efectos, ElLimitadorDejaTodoBajoMenosUnDecibelio) {
    G.ajustes.sfx = 1.0;
    // Twelve different names get past the repeat filter at the same pitch, so all the loud clips
    // add up in the mix.
    for (int i = 0; i < 12; ++i) efecto_fuerte("e" + std::to_string(i), 0.5);
    efecto_fuerte("x13", 0.5);
    SonidoMezclado& s = nuevo();
    for (int i = 0; i < 12; ++i) s.sfx("e" + std::to_string(i), 1.0, 2.0);  // +6 dB each
    s.sfx("x13", 1.0, 2.0);
    const auto salida = cuadros(30);
    EXPECT_LE(snd_prueba::pico(salida), eng::db_to_linear(SonidoMezclado::TECHO_DB) + 1e-6);
    // A ceiling of -1 dB is about 0.891 in linear terms, so the peak has to land between 0.85 and
    // that.
    EXPECT_GT(snd_prueba::pico(salida), 0.85f);  // held at the ceiling, not silenced
}

TEST_F(Efectos, ElTonoCambiaLaDuracion) {
    struct Caso {
        double tono, dura;
    };
    // A clip lasts 0.1 s divided by its pitch. The last row asks for 0.1 but is held at the floor
    // of 0.3, giving 0.333 s, which still fits in the 30 frames rendered.
    const Caso casos[] = {{1.0, 0.1}, {0.5, 0.2}, {2.0, 0.05}, {0.1, 0.1 / 0.3}};
    efecto("cross", 0.1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tono);
        SonidoMezclado& s = nuevo();
        s.sfx("cross", c.tono);
        const auto salida = cuadros(30);
        // Adding 1 turns the index of the last audible sample into a count of samples, and the
        // rate turns that into seconds.
        const double oido = static_cast<double>(snd_prueba::ultimo_sonoro(salida) + 1) / snd_prueba::FRECUENCIA;
        EXPECT_NEAR(oido, c.dura, 0.002);
        EXPECT_EQ(s.mezclador().playing_count(), 0);
    }
}

TEST_F(Efectos, ArchivosQueNoSonNuncaRompenNiSuenan) {
    struct Caso {
        const char* que;
        std::optional<std::string> bytes;  // none: no file
        int avisos;
    };
    // A WAV header that announces no samples.
    static const char kCabecera[] =
        "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x80\xbb\0\0\0\x77\x01\0\x02\0\x10\0data\0\0\0\0";
    // The header holds zero bytes, so its string is built with an explicit length; built from the
    // pointer alone it would stop at the first zero. The -1 leaves out the literal's own
    // terminator.
    const Caso casos[] = {
        {"ausente", std::nullopt, 0},
        {"vacio", "", 1},
        {"basura", "esto no es un sonido, es texto", 1},
        {"sin muestras", std::string(kCabecera, sizeof kCabecera - 1), 1},
    };
    eng::set_warnings_quiet(true);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // The initial of each case keeps the names apart (roto_a, roto_v, roto_b, roto_s), so a
        // new case needs a different first letter.
        const std::string n = std::string("roto_") + c.que[0];
        for (const char* rel : {"assets/audio/%s.wav", "assets/audio/%s.ogg", "assets/audio/voz/es/%s.ogg"}) {
            std::remove(ruta(eng::strf(rel, n.c_str())).c_str());
            if (c.bytes) {
                ASSERT_TRUE(snd_prueba::escribir_bytes(ruta(eng::strf(rel, n.c_str())), *c.bytes));
            }
        }
        SonidoMezclado& s = nuevo();
        const int antes = eng::warning_count();
        for (int vez = 0; vez < 2; ++vez) {  // the second time comes from the cache: no new warning
            s.sfx(n);
            EXPECT_EQ(s.voz(n), 0.0);
            s.musica(n);
            // For the three cases with bytes the .ogg is on disk, so the answer depends on its
            // being playable and not merely present.
            EXPECT_FALSE(s.existe_musica(n));
            cuadros(3);
        }
        // Each kind of file is counted once over both passes: 3 x 1 = 3 for unreadable bytes, and
        // 0 for an absent file, which is not worth a warning.
        EXPECT_EQ(eng::warning_count() - antes, 3 * c.avisos);  // effect, voice and track
        EXPECT_EQ(s.mezclador().playing_count(), 0);
        EXPECT_EQ(s.musica_actual(), "");
    }
    eng::set_warnings_quiet(false);
}

TEST_F(Efectos, NombresQueNoSonDeRecursoNoLleganAlDisco) {
    // A sound that a climbing name would reach.
    ASSERT_TRUE(snd_prueba::escribir_sonido(ruta("fuera.wav"), snd_prueba::Tipo::WAV, 0.2, [](double) { return 0.5f; }));
    // Both files hold real sound and sit two levels above assets/audio, where "../../fuera"
    // points. If the name were followed, something would play and the checks below would fail.
    ASSERT_TRUE(snd_prueba::escribir_sonido(ruta("fuera.ogg"), snd_prueba::Tipo::OGG, 0.2, [](double) { return 0.5f; }));
    eng::set_warnings_quiet(true);
    const int antes = eng::warning_count();
    for (const char* n : {"../../fuera", "../fuera", "/tmp/x", "Hit", "a b"}) {
        SCOPED_TRACE(n);
        s_->sfx(n);
        s_->sfx(n, 1.5);
        EXPECT_EQ(s_->voz(n), 0.0);
        s_->musica(n);
        EXPECT_FALSE(s_->existe_musica(n));
    }
    // Each name is used in five calls, 25 in all, yet warns once, whichever call meets it first.
    EXPECT_EQ(eng::warning_count() - antes, 5);  // one per bad name
    EXPECT_EQ(s_->mezclador().playing_count(), 0);
    eng::set_warnings_quiet(false);
}

}  // namespace
