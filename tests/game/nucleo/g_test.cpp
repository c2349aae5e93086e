// G's rules: abilities, maxima, days, safe margins, vibration, campaign table and texts, strips.
#include <gtest/gtest.h>

#include "game/nucleo/ayuda.h"
#include "engine/render/image.h"
#include "engine/util/log.h"
#include "nucleo/g.h"

namespace {

const std::string FIXTURAS = std::string(EVA_TEST_DIR) + "/fixtures/shell";

TEST(G, Habilidades) {
    EstadoJuego g;
    EXPECT_FALSE(g.tiene("doble"));
    EXPECT_TRUE(g.tiene("soga"));
    EXPECT_TRUE(g.tiene("jalon"));
    g.superadas = 1;
    EXPECT_TRUE(g.tiene("doble"));
    EXPECT_FALSE(g.tiene("agua"));
    g.superadas = 9;
    for (auto h : HABILIDADES) EXPECT_TRUE(g.tiene(h)) << h;
    EXPECT_FALSE(g.tiene("vuelo"));
    g.superadas = 0;
    g.debug.todo = true;
    EXPECT_TRUE(g.tiene("vuelo"));
    EXPECT_EQ(g.hp_max(), 20);  // the 4 of "escapulario"
}

TEST(G, MaximosPorReliquias) {
    EstadoJuego g;
    g.secretos = {{"j02_S_4_5_1", true}, {"j03_S_1_1_0", true}, {"j03_F_7_2_2", true}};
    EXPECT_EQ(g.hp_max(), 20);
    EXPECT_EQ(g.fe_max(), 25);
    g.superadas = 8;  // "escapulario" held
    EXPECT_EQ(g.hp_max(), 24);
}

TEST(G, SubsYMachete) {
    EstadoJuego g;
    EXPECT_EQ(g.subs_disponibles(), (std::vector<std::string>{"china", "cuchillo"}));
    g.superadas = 7;
    EXPECT_EQ(g.subs_disponibles(), (std::vector<std::string>{"china", "cuchillo", "agua", "cruz", "daga"}));
    EXPECT_EQ(g.dano_machete(2), 3);
    g.superadas = 5;
    EXPECT_EQ(g.dano_machete(2), 2);
}

TEST(G, EmpezarJornada) {
    struct Caso { int pedida, jornada, superadas; std::string sub; int fe; std::string sub_final; int fe_final; } casos[] = {
        {12, 10, 0, "china", 10, "china", 10},
        {-3, 0, 0, "china", 10, "china", 10},
        {3, 3, 6, "daga", 14, "china", 14},  // "daga" needs the seventh day
        {3, 3, 7, "daga", 3, "daga", 10},
    };
    for (auto& c : casos) {
        EstadoJuego g;
        g.superadas = c.superadas;
        g.sub = c.sub;
        g.fe = c.fe;
        g.sala = 4;
        g.hp = 1;
        g.copla = 55;
        g.empezar_jornada(c.pedida);
        EXPECT_EQ(g.jornada, c.jornada);
        EXPECT_EQ(g.sala, 0);
        EXPECT_EQ(g.hp, g.hp_max());
        EXPECT_EQ(g.sub, c.sub_final) << c.pedida;
        EXPECT_EQ(g.fe, c.fe_final) << c.pedida;
        EXPECT_EQ(g.copla, 55);  // the song meter keeps its value
    }
}

TEST(G, Vibracion) {
    EstadoJuego g;
    EXPECT_FALSE(g.vibrar_en(0, 1000));
    EXPECT_TRUE(g.vibrar_en(40, 1000));
    EXPECT_FALSE(g.vibrar_en(40, 1030));  // dropped, and it does not move the mark
    EXPECT_TRUE(g.vibrar_en(40, 1060));
    g.ajustes.vibrar = false;
    EXPECT_FALSE(g.vibrar_en(40, 5000));
}

TEST(G, SeguroEnEscritorio) {
    EstadoJuego g;
    EXPECT_EQ(g.seguro(), (Margenes{6, 4, 6, 4}));
    g.margen_prueba = {20, 10, 30, 5};
    EXPECT_EQ(g.seguro(), (Margenes{20, 10, 30, 5}));
}

TEST(G, SeguroEnTelefono) {
    // Landscape phone, screen three times the visible 800x360, an 80-pixel notch on the left.
    LecturaPantalla l{{2400, 1080}, {80, 0, 2320, 1080}, {800, 360}};
    Margenes m;
    ASSERT_TRUE(margenes_de(l, &m));
    EXPECT_NEAR(m.izq, 80.0 / 3, 1e-4);
    EXPECT_EQ(m.arriba, 4);
    EXPECT_EQ(m.der, 6);
    EXPECT_EQ(m.abajo, 4);
    // A huge notch is held to 12 % of the side.
    l.area = {600, 0, 1800, 1080};
    ASSERT_TRUE(margenes_de(l, &m));
    EXPECT_NEAR(m.izq, 96, 1e-4);
    // Implausible readings: portrait area on a landscape screen, off-screen, empty.
    for (eng::Rect2 malo : {eng::Rect2{0, 0, 1000, 2000}, eng::Rect2{-5, 0, 2400, 1080},
                            eng::Rect2{0, 0, 2410, 1080}, eng::Rect2{0, 0, 0, 1080}}) {
        l.area = malo;
        EXPECT_FALSE(margenes_de(l, &m));
    }
}

TEST(G, JornadaCfg) {
    EstadoJuego g;
    EXPECT_EQ(g.jornada_cfg(11).n, 0);
    g.jornada = 4;
    EXPECT_EQ(g.jornada_cfg().jefe, "carreton");
    EXPECT_EQ(g.jornada_cfg(0).niveles, "data/niveles/j00.txt");
    EXPECT_TRUE(g.jornada_cfg(0).reliquia.vacia());
    EXPECT_TRUE(g.jornada_cfg(10).reliquia.vacia());
    // Day k's relic gives the k-th ability, and every relic has its texts.
    for (int k = 1; k <= 9; ++k) {
        const Reliquia& r = g.jornada_cfg(k).reliquia;
        EXPECT_EQ(r.id, HABILIDADES[k - 1]);
        EXPECT_FALSE(r.nombre.empty() || r.desc.empty() || r.uso.empty());
    }
}

TEST(G, JornadaTxt) {
    EstadoJuego g;
    eng::Json r = g.jornada_txt(3);  // no texts file
    EXPECT_EQ(r["titulo"], "Jornada 3");
    EXPECT_EQ(r["jefe"], "Espanto");
    EXPECT_EQ(r["epigrafe"], "");
    EXPECT_TRUE(r["intro"].is_array() && r["intro"].empty());
    EXPECT_TRUE(r["dialogo_jefe"].empty() && r["derrota_jefe"].empty());

    g.leer_textos(FIXTURAS + "/textos.json");
    r = g.jornada_txt(2);  // "n" 2.0 matches, the first entry wins, extra keys come along
    EXPECT_EQ(r["titulo"], "El Monte");
    EXPECT_EQ(r["jefe"], "Espanto");
    EXPECT_EQ(r["color"], "#336699");
    EXPECT_EQ(r["n"], 2.0);
    g.jornada = 4;
    r = g.jornada_txt();
    EXPECT_EQ(r["jefe"], "El Carretón");
    EXPECT_EQ(r["dialogo_jefe"].size(), 2u);
    EXPECT_EQ(g.jornada_txt(7)["titulo"], "Jornada 7");
    // Each call is a new record.
    g.jornada_txt(4)["titulo"] = "cambiado";
    EXPECT_EQ(g.jornada_txt(4)["titulo"], "El Pueblo");
}

TEST(G, TextosAusentesOMalos) {
    EstadoJuego g;
    std::string dir = prueba::carpeta_temporal();
    eng::files::write_atomic(dir + "/lista.json", "[1,2]");
    eng::files::write_atomic(dir + "/roto.json", "{\"jornadas\": [");
    eng::files::write_atomic(dir + "/linea.json", "{\"jornadas\": [\n  {\"n\": 1, \"titulo\" \"x\"}\n]}");
    // Missing: silent. Damaged: one warning naming the file and where reading stopped (just past
    // the end for a cut file, the offending token's last character otherwise).
    struct Caso { std::string ruta; std::string aviso; } casos[] = {
        {dir + "/no_existe.json", ""},
        {dir + "/lista.json", "WARNING: " + dir + "/lista.json: no es un objeto JSON; se usan los textos por defecto\n"},
        {dir + "/roto.json", "WARNING: " + dir + "/roto.json: JSON mal formado en la línea 1, columna 15; se usan los textos por defecto\n"},
        {dir + "/linea.json", "WARNING: " + dir + "/linea.json: JSON mal formado en la línea 2, columna 23; se usan los textos por defecto\n"},
    };
    for (const Caso& c : casos) {
        testing::internal::CaptureStderr();
        g.leer_textos(c.ruta);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.aviso);
        EXPECT_TRUE(g.textos.is_object() && g.textos.empty()) << c.ruta;
    }
    std::filesystem::remove_all(dir);
}

class Tiras : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = prueba::carpeta_temporal();
        raiz_ = eng::files::resource_root();
        eng::files::mkdirs(dir_ + "/assets/sprites");
        eng::Image(96, 40, eng::WHITE).save_png(dir_ + "/assets/sprites/ancha.png");
        eng::Image(96, 40, eng::WHITE).save_png(dir_ + "/assets/sprites/cero.png");
        eng::files::write_atomic(dir_ + "/assets/sprites/cero.json", R"({"fw": 24.9, "n": 0})");
        eng::files::write_atomic(dir_ + "/assets/sprites/rota.json", "{fw");
        eng::files::set_resource_root(dir_);
        eng::set_warnings_quiet(true);
    }
    void TearDown() override {
        eng::set_warnings_quiet(false);
        eng::files::set_resource_root(raiz_);
        std::filesystem::remove_all(dir_);
    }
    std::string dir_, raiz_;
};

TEST_F(Tiras, DescripcionYValoresPorDefecto) {
    EstadoJuego g;
    const Tira& a = g.tira("ancha");  // no description: the whole image is one frame
    EXPECT_EQ(a.fw, 96);
    EXPECT_EQ(a.fh, 40);
    EXPECT_EQ(a.n, 1);
    const Tira& c = g.tira("cero");
    EXPECT_EQ(c.fw, 24);
    EXPECT_EQ(c.fh, 32);
    EXPECT_EQ(c.n, 1);
    const Tira& r = g.tira("rota");
    EXPECT_EQ(r.fw, 32);
    EXPECT_EQ(r.n, 1);
    EXPECT_FALSE(r.tex);
    EXPECT_EQ(&g.tira("ancha"), &a);  // one shared record
}

TEST_F(Tiras, UnaImagenDesmedidaEsComoUnaQueFalta) {
    // A header claiming 20000 x 20000 pixels (1.6 GB once decoded) in a file of a few bytes, as
    // a strip and as a day's tile atlas: refused before decoding, and the fallbacks stand in.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0", 29);
    eng::files::mkdirs(dir_ + "/assets/tiles");
    ASSERT_TRUE(eng::files::write_atomic(dir_ + "/assets/sprites/gigante.png", png));
    ASSERT_TRUE(eng::files::write_atomic(dir_ + "/assets/tiles/j99.png", png));
    EstadoJuego g;
    const int antes = eng::warning_count();
    const Tira& t = g.tira("gigante");
    EXPECT_FALSE(t.tex);
    EXPECT_EQ(t.fw, 32);
    EXPECT_EQ(t.fh, 32);
    EXPECT_EQ(t.n, 1);
    EXPECT_FALSE(g.tex("tiles/j99.png"));
    EXPECT_GE(eng::warning_count(), antes + 2);
}

TEST_F(Tiras, NombresQueNoSonDeRecurso) {
    EstadoJuego g;
    for (std::string malo : {"../ancha", "sprites/ancha", "Ancha", ""}) {
        const Tira& t = g.tira(malo);
        EXPECT_FALSE(t.tex) << malo;
        EXPECT_EQ(t.fw, 32) << malo;
    }
    EXPECT_FALSE(g.tex("../../etc/passwd"));
    EXPECT_FALSE(g.tex("/etc/passwd"));
}

}  // namespace
