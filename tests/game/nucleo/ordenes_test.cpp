// The command line and the pure rules of the root node: first screen, fade step, window fitting.
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "nucleo/ordenes.h"

namespace {

TEST(Ordenes, ValorHastaElSegundoIgual) {
    struct Caso { const char* arg; const char* valor; } casos[] = {
        {"--pantalla=verso", "verso"},
        {"--pantalla=a=b", "a"},
        {"--capturas=/tmp/x=y=z", "/tmp/x"},
        {"--jefe_id=", ""},
        {"--jefe", ""},
    };
    for (auto& c : casos) EXPECT_EQ(valor_de(c.arg), c.valor) << c.arg;
}

TEST(Ordenes, DatosEnPiezas) {
    // The word arranque; then x:1:2; then a blank, a colon and 5 (an empty key, skipped).
    eng::Json d = leer_ordenes({"--datos=arranque,x:1:2, :5"}).datos;
    EXPECT_EQ(d, eng::Json({{"arranque", "1"}, {"x", "1:2"}}));
    // The whole text after "--datos=" is the list, "=" included; blanks trimmed, empty pieces skipped.
    d = leer_ordenes({"--datos= id : a=b ,,tab:2"}).datos;
    EXPECT_EQ(d, eng::Json({{"id", "a=b"}, {"tab", "2"}}));
    EXPECT_TRUE(leer_ordenes({"--datos="}).datos.empty());
}

TEST(Ordenes, JornadaYSuperadas) {
    struct Caso { const char* arg; int jornada; int superadas_antes; int superadas; } casos[] = {
        {"--jornada=0", 0, 0, 0},     // the test room wins nothing
        {"--jornada=4", 4, 0, 3},
        {"--jornada=15", 10, 0, 9},   // limited to day 10
        {"--jornada=-3", 0, 0, 0},
        {"--jornada=3", 3, 7, 7},     // never lowers the won days
        {"--jornada=2.9", 2, 0, 1},
    };
    for (auto& c : casos) {
        EstadoJuego g;
        g.superadas = c.superadas_antes;
        Ordenes o = leer_ordenes({c.arg});
        aplicar_ordenes(o, g);
        EXPECT_EQ(g.jornada, c.jornada) << c.arg;
        EXPECT_EQ(g.superadas, c.superadas) << c.arg;
    }
}

TEST(Ordenes, AutoPilotoEInmortal) {
    struct Caso { std::vector<std::string> args; bool auto_, inmortal, piloto; } casos[] = {
        {{"--auto"}, true, true, false},
        {{"--auto", "--piloto"}, false, false, true},
        {{"--piloto", "--auto", "--inmortal"}, false, true, true},
        {{"--inmortal"}, false, true, false},
        {{"--piloto"}, false, false, true},
    };
    for (auto& c : casos) {
        Debug d = leer_ordenes(c.args).debug;
        EXPECT_EQ(d.auto_, c.auto_) << c.args.size();
        EXPECT_EQ(d.inmortal, c.inmortal) << c.args.size();
        EXPECT_EQ(d.piloto, c.piloto) << c.args.size();
    }
}

TEST(Ordenes, MargenSoloConCuatroNumeros) {
    auto m = leer_ordenes({"--margen=10,4.5,12,0"}).margen;
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, (Margenes{10, 4.5f, 12, 0}));
    for (const char* malo : {"--margen=1,2,3", "--margen=1,2,3,4,5", "--margen=1,2,x,4", "--margen=1,,3,4",
                             "--margen=", "--margen=1,2,3,4abc"})
        EXPECT_FALSE(leer_ordenes({malo}).margen) << malo;
    // A later bad one leaves the earlier good one.
    EXPECT_TRUE(leer_ordenes({"--margen=1,2,3,4", "--margen=1,2"}).margen);
}

TEST(Ordenes, VelocidadNuncaCongela) {
    struct Caso { const char* arg; double v; } casos[] = {
        {"--velocidad=2", 2.0}, {"--velocidad=0.5", 0.5}, {"--velocidad=0", VELOCIDAD_MIN},
        {"--velocidad=-3", VELOCIDAD_MIN}, {"--velocidad=rapido", VELOCIDAD_MIN},
        {"--velocidad=inf", VELOCIDAD_MIN}, {"--velocidad=nan", VELOCIDAD_MIN},
    };
    for (auto& c : casos) EXPECT_DOUBLE_EQ(leer_ordenes({c.arg}).debug.velocidad, c.v) << c.arg;
    EXPECT_DOUBLE_EQ(leer_ordenes({}).debug.velocidad, 1.0);
}

TEST(Ordenes, FotoYSusCuadros) {
    EXPECT_EQ(leer_ordenes({"--foto=a.png"}).foto_cuadros, 120);
    EXPECT_EQ(leer_ordenes({"--foto_cuadros=5"}).foto_cuadros, 5);
    EXPECT_EQ(leer_ordenes({"--foto_cuadros=0"}).foto_cuadros, 1);
    EXPECT_EQ(leer_ordenes({"--foto_cuadros=-4"}).foto_cuadros, 1);
    EXPECT_EQ(leer_ordenes({"--foto=OUT/a.png"}).foto, "OUT/a.png");
}

TEST(Ordenes, RutasDeSalidaTalComoSeDan) {
    // The screenshot paths are the person's own: spaces, "..", absolute, non-ASCII and even "="
    // are kept whole, never cut at a second "=".
    const char* rutas[] = {"OUT/una carpeta/foto 1.png", "../fuera.png", "/tmp/../tmp/x.png",
                           "fotos/año ñandú/é.png", "/tmp/a=b/c=d.png", ""};
    for (const char* r : rutas) {
        EXPECT_EQ(leer_ordenes({std::string("--foto=") + r}).foto, r);
        EXPECT_EQ(leer_ordenes({std::string("--capturas=") + r}).debug.capturas, r);
    }
}

TEST(Ordenes, InterruptoresSimples) {
    Ordenes o = leer_ordenes({"--sala=3", "--jefe", "--tactil", "--todo", "--jefe_id=silbon",
                              "--enemigo=perro", "--capturas=/tmp/c", "--linea=4", "--desconocida"});
    EXPECT_EQ(o.debug.sala, 3);
    EXPECT_TRUE(o.debug.jefe && o.debug.tactil && o.debug.todo);
    EXPECT_EQ(o.debug.jefe_id, "silbon");
    EXPECT_EQ(o.debug.enemigo, "perro");
    EXPECT_EQ(o.debug.capturas, "/tmp/c");
    // "--jefe_id=" is not "--jefe".
    EXPECT_FALSE(leer_ordenes({"--jefe_id=x"}).debug.jefe);
    // A later flag overwrites an earlier one; an empty screen name is ignored.
    EXPECT_EQ(leer_ordenes({"--pantalla=verso", "--pantalla="}).pantalla, "verso");
    EXPECT_EQ(leer_ordenes({"--sala=1", "--sala=2"}).debug.sala, 2);
}

TEST(Ordenes, PrimeraPantalla) {
    struct Caso { std::vector<std::string> args; bool apertura_vista; const char* pantalla; } casos[] = {
        {{}, false, "apertura"},
        {{}, true, "titulo"},
        {{"--jornada=3"}, false, "nivel"},
        {{"--pantalla=verso", "--jornada=4"}, false, "verso"},
        {{"--pantalla=", "--jornada=0"}, false, "nivel"},
        {{"--todo"}, false, "apertura"},
    };
    for (auto& c : casos) EXPECT_EQ(primera_pantalla(leer_ordenes(c.args), c.apertura_vista), c.pantalla);
}

TEST(Ventana, TamanoLogico) {
    struct Caso { float w, h, lw, lh; } casos[] = {
        {1920, 1080, 640, 360}, {2560, 1080, 853, 360}, {1280, 800, 640, 400},
        {1366, 768, 683, 384},  {1000, 500, 1000, 500}, {600, 300, 640, 360},
        {640, 360, 640, 360},   {1279, 719, 1279, 719},
    };
    for (auto& c : casos) {
        eng::Vec2 l = tamano_logico({c.w, c.h});
        EXPECT_EQ(l.x, c.lw) << c.w << "x" << c.h;
        EXPECT_EQ(l.y, c.lh) << c.w << "x" << c.h;
    }
}

TEST(Ventana, RectanguloDelCuadro) {
    // Where the picture lands in the window: whole factors when it fits (the logical area grown
    // into the spare room), else the whole 640 x 360 picture scaled down with its shape kept and
    // centred, with bars where the shapes differ.
    struct Caso { float w, h; eng::Rect2 rect; } casos[] = {
        {1920, 1080, {0, 0, 1920, 1080}},  // 640 x 360 at 3
        {2560, 1080, {0, 0, 2559, 1080}},  // 853 x 360 at 3: one column left over
        {1280, 800, {0, 0, 1280, 800}},    // 640 x 400 at 2
        {1366, 768, {0, 0, 1366, 768}},    // 683 x 384 at 2
        {1000, 500, {0, 0, 1000, 500}},    // 1000 x 500 at 1
        {600, 300, {33, 0, 533, 300}},     // 640 x 360 at 300/360: bars left and right
        {320, 180, {0, 0, 320, 180}},      // 640 x 360 at one half, no bars
        {641, 359, {1, 0, 639, 359}},      // 641 x 360 at 359/360: a pixel row short
        {640, 100, {231, 0, 178, 100}},    // bars left and right
        {500, 360, {0, 39, 500, 281}},     // bars above and below
    };
    for (auto& c : casos) {
        const eng::Vec2 v{c.w, c.h};
        EXPECT_EQ(eng::Renderer::present_rect(v, tamano_logico(v)), c.rect) << c.w << "x" << c.h;
    }
}

TEST(Fundido, PasoPorCuadro) {
    // Worked by hand with a quarter-second half fade: a frame counts for at most 0.05 s of
    // real time (scaled), and a frozen clock still counts 0.01 of that cap.
    struct Caso {
        double delta, escala, paso;
    } casos[] = {
        {0.01, 1.0, 0.04},   // a short frame counts whole
        {0.5, 1.0, 0.2},     // a long one counts 0.05 s
        {0.5, 2.0, 0.4},     // twice as fast, 0.1 s
        {0.02, 0.5, 0.08},   // under the halved cap of 0.025 s
        {0.04, 0.5, 0.1},    // over it
        {1.0, 0.0, 0.002},   // frozen: 0.0005 s
    };
    for (const Caso& c : casos)
        EXPECT_NEAR(paso_fundido(c.delta, c.escala, 0.25), c.paso, 1e-12) << c.delta << " x" << c.escala;
    EXPECT_NEAR(paso_fundido(1.0 / 60, 1.0, 0.175), 0.095238095238, 1e-9);
}

}  // namespace
