// Voice: the clip's length returned and printed, the frames it is heard, the language
// fallback, the duck of the music, and the calls that must leave a playing voice alone.
#include <gtest/gtest.h>

#include "engine/util/log.h"
#include "nucleo/g.h"
#include "game/sonido/snd_ayuda.h"

namespace {

using snd_prueba::Sonidos;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

class Voz : public Sonidos {};

TEST_F(Voz, DevuelveElLargoImprimeLaLineaYSeOyeEsosCuadros) {
    voz("es", "hola", 0.5);
    CaptureStdout();
    const double largo = s_->voz("hola");
    EXPECT_EQ(GetCapturedStdout(), "VOZ hola 0.5 s 0 dB\n");
    EXPECT_NEAR(largo, 0.5, 1e-9);
    EXPECT_EQ(s_->reproductor_voz().volume_db(), SonidoMezclado::VOZ_DB);
    EXPECT_FALSE(s_->reproductor_voz().loop());
    // 0.5 s at 1/60 s a frame: heard through 29 whole frames, over at the end of the 30th.
    int oidos = 0;
    for (int i = 0; i < 40; ++i) {
        cuadros(1);
        oidos += s_->hablando();
    }
    EXPECT_EQ(oidos, 29);
}

TEST_F(Voz, LaMusicaSeAgachaBajoLaVozYVuelveAlTerminar) {
    voz("es", "hola", 0.5);
    s_->voz("hola");
    EXPECT_EQ(s_->nivel_duck(), 0.0);
    cuadros(6);  // 0.1 of the 0.25 s glide
    EXPECT_NEAR(s_->nivel_duck(), 0.4, 1e-9);
    cuadros(9);
    EXPECT_DOUBLE_EQ(s_->nivel_duck(), 1.0);
    cuadros(15);  // the clip ends in this frame: 0.6 s back to 0
    EXPECT_FALSE(s_->hablando());
    cuadros(18);
    EXPECT_NEAR(s_->nivel_duck(), 0.5, 0.03);
    cuadros(18);
    EXPECT_DOUBLE_EQ(s_->nivel_duck(), 0.0);
}

TEST_F(Voz, IdiomaConEspanolDeRespaldo) {
    struct Caso {
        const char* idioma;
        std::vector<std::pair<const char*, double>> clips;  // language, length
        double largo;
    };
    const Caso casos[] = {
        {"en", {{"es", 0.5}}, 0.5},
        {"en", {{"en", 0.3}, {"es", 0.5}}, 0.3},
        {"es", {{"en", 0.3}}, 0.0},
        {"", {{"es", 0.5}}, 0.5},
        {"fr", {}, 0.0},
        {"../..", {{"es", 0.5}}, 0.5},  // not a language folder: straight to Spanish
    };
    eng::set_warnings_quiet(true);
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("idioma '") + c.idioma + "'");
        for (const char* l : {"es", "en"}) std::remove(ruta(std::string("assets/audio/voz/") + l + "/linea.ogg").c_str());
        for (auto [l, d] : c.clips) voz(l, "linea", d);
        SonidoMezclado& s = nuevo();
        G.idioma = c.idioma;
        CaptureStdout();
        EXPECT_NEAR(s.voz("linea"), c.largo, 1e-9);
        const std::string salida = GetCapturedStdout();
        EXPECT_EQ(s.hablando(), c.largo > 0);
        EXPECT_EQ(salida, c.largo > 0 ? eng::strf("VOZ linea %.1f s 0 dB\n", c.largo) : "");
    }
    eng::set_warnings_quiet(false);
}

TEST_F(Voz, UnaVozQueFaltaNoCallaALaQueSuena) {
    voz("es", "larga", 1.0);
    voz("es", "corta", 0.2);
    s_->voz("larga");
    cuadros(12);
    const double pos = s_->reproductor_voz().position();
    CaptureStdout();
    EXPECT_EQ(s_->voz("no_existe"), 0.0);
    EXPECT_EQ(s_->voz(""), 0.0);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_TRUE(s_->hablando());
    cuadros(6);
    EXPECT_NEAR(s_->reproductor_voz().position(), pos + 0.1, 1e-3);
    EXPECT_DOUBLE_EQ(s_->nivel_duck(), 1.0);
    // A clip that exists replaces it from its start.
    CaptureStdout();
    EXPECT_NEAR(s_->voz("corta"), 0.2, 1e-9);
    GetCapturedStdout();
    EXPECT_EQ(s_->reproductor_voz().position(), 0.0);
    EXPECT_DOUBLE_EQ(s_->reproductor_voz().duration(), 0.2);
}

TEST_F(Voz, CallarYPausar) {
    voz("es", "hola", 1.0);
    CaptureStdout();
    s_->voz("hola");
    GetCapturedStdout();
    cuadros(30);
    // Paused: not speaking, still ducking, position held.
    s_->pausar_voz(true);
    const double pos = s_->reproductor_voz().position();
    cuadros(10);
    EXPECT_FALSE(s_->hablando());
    EXPECT_DOUBLE_EQ(s_->nivel_duck(), 1.0);
    EXPECT_DOUBLE_EQ(s_->reproductor_voz().position(), pos);
    s_->pausar_voz(false);
    EXPECT_TRUE(s_->hablando());
    // Silenced: the duck goes back over 0.6 s; calling it again with nothing playing glides too.
    s_->callar_voz();
    EXPECT_FALSE(s_->hablando());
    cuadros(36);
    EXPECT_DOUBLE_EQ(s_->nivel_duck(), 0.0);
    s_->callar_voz();
    EXPECT_DOUBLE_EQ(s_->nivel_duck(), 0.0);
    // A paused voice is cleared by callar_voz, so a new clip is heard at once.
    s_->voz("hola");
    s_->pausar_voz(true);
    s_->callar_voz();
    CaptureStdout();
    s_->voz("hola");
    GetCapturedStdout();
    EXPECT_TRUE(s_->hablando());
}

}  // namespace
