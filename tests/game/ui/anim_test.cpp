// The sprite-strip animation node: rows, timing, freezing, anchoring, missing and bad strips.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <filesystem>

#include "ui/anim.h"
#include "engine/util/files.h"
#include "nucleo/g.h"
#include "game/ui/lienzo_prueba.h"
#include "comun/golden.h"

namespace {

// Checks the animation node by stepping its clock by hand and by reading pixels back from an
// offscreen picture. This subclass opens the node's `_process` and `_draw`, so a test decides how
// much time passes and when to draw. `Tiras` supplies the strips on disk, `fila` builds the rows,
// and `configurar` loads them into the node before anything is queried. The timing and anchor
// tests need no art. The others create the temporary tree first, then ask for a renderer, write
// their strips and only then configure a node.
struct AnimPrueba : Anim {
    using Anim::_process;
    void dibujar(eng::Canvas& c) { _draw(c); }
};

// A resource tree of strips for one test: PNG images and their descriptions, written to a
// temporary folder that the game state reads through its strip cache.
struct Tiras {
    std::filesystem::path raiz;
    std::string raiz_antes;
    // The process id keeps test programs running side by side out of each other's folder. Within
    // one process the name repeats, so the destructor must empty it for the next test. The old
    // root is read before it is replaced, and the game state restarts once the new one is in
    // place.
    Tiras() {
        raiz = std::filesystem::temp_directory_path() / ("eva_ui_tiras_" + std::to_string(::getpid()));
        std::filesystem::create_directories(raiz / "assets" / "sprites");
        raiz_antes = eng::files::resource_root();
        eng::files::set_resource_root(raiz.string());
        G.reiniciar();
    }
    // Runs on an early return from the test too, so a skipped or failed test still gives back the
    // previous resource root and leaves no files behind.
    ~Tiras() {
        G.reiniciar();
        eng::files::set_resource_root(raiz_antes);
        std::filesystem::remove_all(raiz);
    }
    std::string ruta(const std::string& archivo) const { return (raiz / "assets" / "sprites" / archivo).string(); }
    void imagen(const std::string& nombre, int w, int h) const;
    // Takes the whole file name, extension included, unlike `imagen`, which adds ".png" itself.
    // That lets a test write plain text under an image's name to get a corrupt picture.
    void texto(const std::string& archivo, const std::string& contenido) const {
        eng::files::write_atomic(ruta(archivo), contenido);
    }
};

// A strip image w x h where column x has red = x (so the shown frame can be read back).
void Tiras::imagen(const std::string& nombre, int w, int h) const {
    // Red is a byte, so columns can be told apart up to a width of 256; the widest strip here is
    // 96.
    eng::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.set_pixel(x, y, eng::Color::bytes(x, 0, 0));
    // A failed ASSERT leaves only this helper, which is why it returns void: the calling test
    // records the failure and carries on.
    ASSERT_TRUE(img.save_png(ruta(nombre + ".png")));
}

// An empty `frames` stands for every frame of the strip in order; a filled one lists strip frames
// in playing order, repeats and reversals allowed.
FilaAnim fila(double fps, bool bucle, std::vector<int> frames = {}, std::string tira = "") {
    FilaAnim f;
    f.tira = std::move(tira);
    f.fps = fps;
    f.bucle = bucle;
    f.frames = std::move(frames);
    return f;
}

}  // namespace

TEST(Anim, TimingTable) {
    // Without art the node still runs its list, so timing is checked on the placeholder.
    struct Caso {
        const char* nombre;
        FilaAnim fila;
        std::vector<double> cuadros;
        std::vector<int> entradas;  // list position after each frame
        std::vector<bool> terminada;
    };
    // At 8 fps an entry lasts 0.125 s, so a 0.25 s frame moves two entries, to index 2, and 0.5 s
    // more moves four: 6 modulo 3 is 0. In the 10 fps row the last entry is reached at 0.2 s but
    // must still be shown for its own 0.1 s, so the row finishes at 0.3 s.
    const Caso casos[] = {
        {"3 entries at 10 fps, no loop: finished at 0.3 s on the last",
         fila(10, false, {0, 1, 2}), {0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.5},
         {0, 1, 1, 2, 2, 2, 2}, {false, false, false, false, false, true, true}},
        {"a long frame skips entries and wraps", fila(8, true, {4, 5, 6}), {0.25, 0.5}, {2, 0}, {false, false}},
        {"fps 0 never advances", fila(0, true, {0, 1}), {1.0, 10.0}, {0, 0}, {false, false}},
        {"a negative fps counts as 0", fila(-5, true, {0, 1}), {1.0}, {0}, {false}},
        {"the default 8 fps", [] { FilaAnim f; f.frames = {0, 1, 2}; return f; }(), {0.125, 0.0625, 0.0625}, {1, 1, 2}, {false, false, false}},
        {"a one-entry loop stays put", fila(8, true, {3}), {1.0}, {0}, {false}},
    };
    // At the game's 60 frames a second each entry lasts exactly 60 / fps frames, although
    // the summed frame times fall a hair short of whole entries.
    const double f = 1.0 / 60;
    struct Ritmo {
        double fps;
        bool bucle;
        int cuadros;              // frames played
        std::vector<int> cambios;  // frames on which the next entry shows
        int terminada;            // frame on which it finishes (0: never)
    };
    const Ritmo ritmos[] = {
        {10, false, 24, {6, 12}, 18},  // 3 entries: finished at 0.3 s, on the last
        {6, true, 39, {10, 20, 30}, 0},
        {4, true, 45, {15, 30, 45}, 0},
        {12, true, 30, {5, 10, 15, 20, 25, 30}, 0},
    };
    for (const Ritmo& r : ritmos) {
        SCOPED_TRACE(std::to_string(r.fps) + " fps at 60 frames a second");
        AnimPrueba a;
        a.configurar({{"x", fila(r.fps, r.bucle, {0, 1, 2})}});
        // The expected index is moved only on the listed frames, so a change one frame early or
        // late fails on that very frame. A loop wraps over the 3 entries; without one it stays on
        // index 2.
        int esperada = 0;
        for (int cuadro = 1; cuadro <= r.cuadros; ++cuadro) {
            a._process(f);
            for (int c : r.cambios)
                if (c == cuadro) esperada = r.bucle ? (esperada + 1) % 3 : std::min(esperada + 1, 2);
            EXPECT_EQ(a.cuadro(), esperada) << "frame " << cuadro;
            EXPECT_EQ(a.terminada(), r.terminada > 0 && cuadro >= r.terminada) << "frame " << cuadro;
        }
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        AnimPrueba a;
        a.configurar({{"x", c.fila}});
        EXPECT_EQ(a.actual(), "x");
        EXPECT_EQ(a.cuadro(), 0);
        for (size_t i = 0; i < c.cuadros.size(); ++i) {
            a._process(c.cuadros[i]);
            EXPECT_EQ(a.cuadro(), c.entradas[i]) << "frame " << i;
            EXPECT_EQ(a.terminada(), c.terminada[i]) << "frame " << i;
        }
    }
}

TEST(Anim, RowsStartingAndFreezing) {
    Tiras tiras;
    // `renderer_listo` also rebuilds the offscreen renderer when another has replaced it, clearing
    // the texture cache, so it is asked before any strip is loaded.
    EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer");
    tiras.imagen("seis", 60, 20);
    tiras.texto("seis.json", R"({"fw": 10, "fh": 20, "n": 6})");
    tiras.imagen("cuatro", 40, 20);
    // The extra key must not spoil the description: the clamp to strip frame 3 further down relies
    // on all 4 frames being read.
    tiras.texto("cuatro.json", R"({"fw": 10, "fh": 20, "n": 4, "otra": true})");

    AnimPrueba a;
    // The names are out of alphabetical order on purpose: a node that sorted its rows would start
    // with "alfa".
    a.configurar({{"zeta", fila(10, true, {}, "seis")},
                  {"alfa", fila(10, false, {0, 1, 2}, "cuatro")},
                  {"beta", fila(0, true, {2, 1, 0}, "seis")}});
    EXPECT_EQ(a.actual(), "zeta") << "the first row plays first, whatever its name";
    EXPECT_EQ(a.cuadro_tira(), 0);
    // 0.25 s at 10 fps is 2.5 entries, so index 2. The next 0.375 s brings the total to 6.25
    // entries, which wraps to 0 on six frames.
    a._process(0.25);
    EXPECT_EQ(a.cuadro_tira(), 2) << "without frames the list is every strip frame in order";
    a._process(0.375);
    EXPECT_EQ(a.cuadro_tira(), 0) << "6 frames wrap";

    a.reproducir("zeta");
    EXPECT_EQ(a.cuadro(), 0);
    // Moves to index 1 first, since at index 0 a restart and an ignored call would look the same.
    a._process(0.125);
    a.reproducir("zeta");
    EXPECT_EQ(a.cuadro(), 1) << "asking for the playing animation does not restart it";
    a.reproducir("zeta", true);
    EXPECT_EQ(a.cuadro(), 0);
    a.reproducir("nadie");
    EXPECT_EQ(a.actual(), "zeta") << "an unknown name is ignored";

    a.fijar_cuadro(5);
    EXPECT_EQ(a.cuadro_tira(), 5);
    a._process(1.0);
    EXPECT_EQ(a.cuadro_tira(), 5) << "frozen never advances";
    a.reproducir("zeta");
    EXPECT_FALSE(a.congelada()) << "the current name restarts a frozen picture";
    EXPECT_EQ(a.cuadro_tira(), 0);

    a.reproducir("alfa");
    // "alfa" lists 3 entries on a 4-frame strip. Index 5 is past the list, so it is taken as a
    // strip frame and clamped to 3; index 1 below is inside the list and goes through it.
    a.fijar_cuadro(5);
    EXPECT_EQ(a.cuadro_tira(), 3) << "beyond the strip: its last frame";
    a.fijar_cuadro(-2);
    EXPECT_EQ(a.cuadro_tira(), 0) << "a negative index is 0, the list's first entry";
    a.fijar_cuadro(1);
    EXPECT_EQ(a.cuadro_tira(), 1);

    // The forced restart also thaws the picture. Half a second is 5 entries of a 3-entry row
    // without loop, so it ends resting on the last one.
    a.reproducir("alfa", true);
    a._process(0.5);
    EXPECT_TRUE(a.terminada());
    a.reproducir("alfa");
    EXPECT_TRUE(a.terminada()) << "a finished animation asked again stays finished";
    EXPECT_EQ(a.cuadro_tira(), 2);

    a.reproducir("beta");
    EXPECT_EQ(a.cuadro_tira(), 2) << "a frame list starts at its first entry";
    EXPECT_EQ(a.cuadro(), 0) << "cuadro() is the list index, not the strip frame";
    // Index 2 is inside the list {2, 1, 0}, so it shows strip frame 0, whose region starts at x =
    // 0. Index 5 below is outside it and is used directly: 5 x 10 gives x = 50.
    a.fijar_cuadro(2);
    EXPECT_EQ(a.cuadro_tira(), 0);
    EXPECT_EQ(a.cuadro(), 2) << "frozen: the frozen index";
    EXPECT_EQ(a.region(), (eng::Rect2{0, 0, 10, 20}));
    a.fijar_cuadro(5);
    EXPECT_EQ(a.cuadro_tira(), 5) << "past a 3-entry list on a 6-frame strip: strip frame 5";
    EXPECT_EQ(a.region(), (eng::Rect2{50, 0, 10, 20}));
}

TEST(Anim, AnchorAtTheFeetOrTheCentre) {
    struct Caso {
        eng::Vec2 tam;
        bool pies;
        eng::Vec2 desplazamiento;
    };
    // Halves are cut towards zero to keep whole pixels: a width of 25 gives -12, not -12.5 or -13,
    // and a height of 31 gives -15. At the feet the full height is taken.
    const Caso casos[] = {
        {{24, 48}, true, {-12, -48}},
        {{25, 48}, true, {-12, -48}},
        {{24, 48}, false, {-12, -24}},
        {{25, 31}, false, {-12, -15}},
    };
    for (const Caso& c : casos) {
        AnimPrueba a;
        a.configurar({}, c.pies, Anim::COLOR_FALTA, c.tam);
        EXPECT_TRUE(a.falta_arte());
        EXPECT_EQ(a.tam_cuadro(), c.tam);
        EXPECT_EQ(a.desplazamiento(), c.desplazamiento) << c.tam.x << "x" << c.tam.y << " pies " << c.pies;
        EXPECT_EQ(a.actual(), "");
    }
}

TEST(Anim, MissingAndBadStripsNeverReadOutsideTheImage) {
    Tiras tiras;
    EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer");
    struct Caso {
        const char* nombre;
        int w, h;           // image size; 0 for no image, -1 for a corrupt file
        const char* desc;   // description file, or null for none
        bool falta;
        int fw, fh, n;
    };
    // A description's sizes are used only if one frame fits the image; otherwise the whole image
    // is a single frame. The count is then cut to the whole frames that fit: 64 / 32 leaves 2 of
    // the 9 asked for. The 4 x 4 case falls back to the default 32 x 32, which does not fit
    // either.
    const Caso casos[] = {
        {"no image: the placeholder, the description's count", 0, 0, R"({"n": 3})", true, 24, 48, 3},
        {"no image and no description", 0, 0, nullptr, true, 24, 48, 1},
        {"a corrupt image: the placeholder", -1, 0, nullptr, true, 24, 48, 1},
        {"a good strip", 96, 32, R"({"fw": 32, "fh": 32, "n": 3})", false, 32, 32, 3},
        {"no description: the whole image is one frame", 64, 16, nullptr, false, 64, 16, 1},
        {"a corrupt description keeps 32 x 32 x 1", 96, 32, "{\"fw\": 8,", false, 32, 32, 1},
        {"a description that is not an object keeps 32 x 32 x 1", 96, 32, "[8, 8, 2]", false, 32, 32, 1},
        {"a frame wider than the image: the whole image", 20, 30, R"({"fw": 64, "fh": 30, "n": 4})", false, 20, 30, 1},
        {"a frame taller than the image: the whole image", 64, 16, R"({"fw": 32, "fh": 32, "n": 2})", false, 64, 16, 1},
        {"more frames than the image holds are dropped", 64, 32, R"({"fw": 32, "fh": 32, "n": 9})", false, 32, 32, 2},
        {"zero and negative sizes keep their defaults: the whole image", 4, 4, R"({"fw": 0, "fh": -3, "n": 0})", false, 4, 4, 1},
        {"huge numbers", 8, 8, R"({"fw": 1e300, "fh": 8, "n": 1e300})", false, 8, 8, 1},
    };
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A fresh name for each case, so a strip cached for an earlier one cannot answer for it.
        const std::string nombre = "t" + std::to_string(i++);
        if (c.w > 0) tiras.imagen(nombre, c.w, c.h);
        if (c.w < 0) tiras.texto(nombre + ".png", "not a picture");
        if (c.desc) tiras.texto(nombre + ".json", c.desc);
        AnimPrueba a;
        a.configurar({{"x", fila(8, true, {}, nombre)}});
        EXPECT_EQ(a.falta_arte(), c.falta);
        EXPECT_EQ(a.tam_cuadro(), (eng::Vec2{static_cast<float>(c.fw), static_cast<float>(c.fh)}));
        int vistos = 0;
        // The indices run from below zero to 11, past the largest plausible count in the table, 9.
        // The highest strip frame reached, plus one, is then the number of usable frames.
        for (int k = -3; k < 12; ++k) {
            a.fijar_cuadro(k);
            if (c.falta) continue;
            eng::Rect2 r = a.region();
            EXPECT_GE(r.left(), 0);
            EXPECT_LE(r.right(), c.w);
            EXPECT_LE(r.bottom(), c.h);
            vistos = std::max(vistos, a.cuadro_tira() + 1);
        }
        if (!c.falta) {
            EXPECT_EQ(vistos, c.n);
        }
        // The list without frames runs over the usable frames only.
        a.reproducir("x", true);
        // At 8 fps this plays exactly n entries and must land on 0. In the case that asks for 9
        // frames but holds 2, 0.25 s would stop at index 2 if the dropped frames were still
        // listed.
        a._process(c.n / 8.0);
        EXPECT_EQ(a.cuadro(), 0);
    }
}

TEST(Anim, DrawsTheFrameMirroredOrThePlaceholderWithItsEye) {
    Tiras tiras;
    EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer");
    tiras.imagen("tira", 40, 8);
    tiras.texto("tira.json", R"({"fw": 10, "fh": 8, "n": 4})");

    AnimPrueba a;
    // At 0 fps with a single entry the node stays on strip frame 2, so the two pictures differ
    // only in the side faced.
    a.configurar({{"x", fila(0, true, {2}, "tira")}});
    auto foto = [&](bool espejo) {
        a.mirar(espejo ? -1 : 1);
        return ui_prueba::dibujar(40, 40, [&](eng::Canvas& c) {
            c.set_transform(eng::Transform2D::translation({20, 30}));
            a.dibujar(c);
        });
    };
    eng::Image derecha = foto(false);
    // Frame 2 covers image columns 20..29, drawn from x = 20 - 5 = 15 to 24 above the feet.
    EXPECT_EQ(derecha.get_pixel(15, 29).r8(), 20);
    EXPECT_EQ(derecha.get_pixel(24, 22).r8(), 29);
    EXPECT_EQ(derecha.get_pixel(15, 30).r8(), 0) << "nothing below the feet";
    // Mirroring swaps the columns inside the same span, x 15 to 24, without moving the figure.
    eng::Image izquierda = foto(true);
    EXPECT_EQ(izquierda.get_pixel(15, 29).r8(), 29);
    EXPECT_EQ(izquierda.get_pixel(24, 29).r8(), 20);

    // The placeholder: 24 x 48 magenta, outline darkened by 0.45, eye lightened by 0.6.
    AnimPrueba p;
    p.configurar({{"sin_arte", fila(8, true)}});
    ASSERT_TRUE(p.falta_arte());
    auto figura = [&](double dir) {
        p.mirar(dir);
        return ui_prueba::dibujar(40, 60, [&](eng::Canvas& c) {
            c.set_transform(eng::Transform2D::translation({20, 55}));
            p.dibujar(c);
        });
    };
    const eng::Color relleno{1, 0, 1}, borde = relleno.darkened(0.45f), ojo = relleno.lightened(0.6f);
    // Compares 8-bit channels, because a captured pixel has been rounded and would not match the
    // computed float colour. Alpha is left out.
    auto igual = [](eng::Color a, eng::Color b) {
        return a.r8() == b.r8() && a.g8() == b.g8() && a.b8() == b.b8();
    };
    // Direction 0 must face right, like 1.
    for (double dir : {1.0, 0.0, -1.0}) {
        SCOPED_TRACE(dir);
        eng::Image img = figura(dir);
        // The rect runs x 8..31, y 7..54.
        EXPECT_TRUE(igual(img.get_pixel(8, 30), borde));
        EXPECT_TRUE(igual(img.get_pixel(31, 30), borde));
        EXPECT_TRUE(igual(img.get_pixel(20, 7), borde));
        EXPECT_TRUE(igual(img.get_pixel(20, 54), borde));
        EXPECT_TRUE(igual(img.get_pixel(20, 40), relleno));
        EXPECT_TRUE(igual(img.get_pixel(7, 30), eng::BLACK));
        EXPECT_TRUE(igual(img.get_pixel(32, 30), eng::BLACK));
        // The eye (about 5 x 6) sits 2 pixels inside the side the figure faces, 7 below the top.
        const bool izq = dir < 0;
        // The rect's edge columns are 8 and 31, so the eye's outer column is 10 or 29. The margin
        // counts the outline: facing left, 8 is outline, 9 is fill and 10 is eye.
        const int ojo_x = izq ? 8 + 2 : 31 - 2;
        EXPECT_TRUE(igual(img.get_pixel(ojo_x, 16), ojo));
        EXPECT_TRUE(igual(img.get_pixel(izq ? 31 - 2 : 8 + 2, 16), relleno));
        EXPECT_TRUE(igual(img.get_pixel(izq ? 9 : 30, 16), relleno)) << "a 2-pixel margin";
    }
}

// A fighter still under the floor: the bottom rows left out are not drawn, the rows above are
// the frame's own, mirrored or not, and the flash covers only what is drawn.
TEST(Anim, LeavesOutTheRowsStillUnderTheFloor) {
    Tiras tiras;
    EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer");
    eng::Image img(20, 10);  // two 10 x 10 frames; green = row + 1, so a drawn row says which it is
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) img.set_pixel(x, y, eng::Color::bytes(x, y + 1, 0));
    ASSERT_TRUE(img.save_png(tiras.ruta("alza.png")));
    tiras.texto("alza.json", R"({"fw": 10, "fh": 10, "n": 2})");

    struct Caso {
        float oculto;
        bool espejo;
        float destello;
        int filas_dibujadas;
    };
    // Hidden rows are rounded down, so 3.7 leaves out 3 and draws 7. 25 is more than the frame's
    // 10 rows and draws nothing, even with the flash on.
    for (const Caso& k : {Caso{0, false, 0, 10}, Caso{3, false, 0, 7}, Caso{3.7f, true, 0, 7},
                          Caso{9, false, 1, 1}, Caso{10, false, 0, 0}, Caso{25, true, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "oculto " << k.oculto << " espejo " << k.espejo);
        AnimPrueba a;
        // The second frame has red 10 to 19, so no pixel of it is black and a drawn row cannot
        // pass for a hidden one.
        a.configurar({{"x", fila(0, true, {1}, "alza")}});
        a.mirar(k.espejo ? -1 : 1);
        a.ocultar_abajo(k.oculto);
        a.material.destello = k.destello;
        const eng::Image foto = ui_prueba::dibujar(30, 30, [&](eng::Canvas& c) {
            c.set_transform(eng::Transform2D::translation({15, 20}));
            a.dibujar(c);
        });
        // The frame spans rows 10..19 above the feet at y = 20, columns 10..19.
        for (int y = 10; y < 20; ++y) {
            const eng::Color p = foto.get_pixel(12, y);
            if (y - 10 < k.filas_dibujadas) {
                if (k.destello == 0) {
                    EXPECT_EQ(p.g8(), y - 10 + 1) << "row " << y;
                } else {
                    EXPECT_EQ(p.r8(), 255) << "row " << y << " flashed white";
                }
            } else {
                EXPECT_EQ(p.r8() + p.g8(), 0) << "row " << y << " is under the floor";
            }
        }
        // Needs the top row drawn and no flash, which would paint over the red that names the
        // column. The left edge shows image column 10, or 19 when mirrored.
        if (k.filas_dibujadas > 0 && k.destello == 0) {
            EXPECT_EQ(foto.get_pixel(10, 10).r8(), k.espejo ? 19 : 10) << "the frame's own columns";
        }
    }
}
