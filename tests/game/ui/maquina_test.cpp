// The typewriter's pacing: speed, punctuation pauses, clicks, code-point counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/maquina.h"
#include "sonido/snd.h"

using Ui::Maquina;

namespace {

// Counts the effects played while it is installed.
struct Oido : Sonido {
    std::vector<std::pair<std::string, double>>* oidos;
    explicit Oido(std::vector<std::pair<std::string, double>>* o) : oidos(o) {}
    // The pitch goes into the second half of the pair, where the click test checks its range; the
    // last argument is dropped.
    void sfx(const std::string& nombre, double tono, double) override { oidos->emplace_back(nombre, tono); }
};
struct Escucha {
    std::vector<std::pair<std::string, double>> oidos;
    // The installed player writes into this object's own vector through a raw pointer, so an
    // Escucha has to stay where it was built for as long as machines may click.
    Escucha() { instalar_snd(std::make_unique<Oido>(&oidos)); }
    // A destructor's body runs before the members are destroyed, so the player is uninstalled
    // while the vector it points to still exists.
    ~Escucha() { instalar_snd(nullptr); }
};

Maquina con(std::vector<std::string> lineas, bool sonido = true) {
    Maquina m;
    m.sonido = sonido;
    // fijar leaves sonido as it finds it, which FijarKeepsSpeedAndSound checks, so the flag can be
    // set first.
    m.fijar(std::move(lineas));
    return m;
}

std::string revelado(const Maquina& m) {
    std::string s;
    // The bar closes every line, even one with nothing revealed: "ab", "c,d", "ef" after four
    // characters gives "ab|c,||".
    for (int i = 0; i < static_cast<int>(m.lineas.size()); ++i) s += m.parcial(i) + "|";
    return s;
}

}  // namespace

TEST(Maquina, EmptyTextsAreCompleteAtOnce) {
    // No lines at all and two empty lines must behave alike: in the first case parcial(0) asks for
    // a line that does not exist and still gets an empty string.
    for (const auto& lineas : {std::vector<std::string>{}, std::vector<std::string>{"", ""}}) {
        Maquina m = con(lineas);
        EXPECT_TRUE(m.completa());
        EXPECT_EQ(m.total, 0);
        EXPECT_EQ(m.parcial(0), "");
        m.avanzar(1.0);
        EXPECT_EQ(m.vistos, 0.0);
    }
}

TEST(Maquina, PacingTable) {
    // Each case feeds frames of the given lengths and checks what is revealed after each.
    struct Caso {
        const char* nombre;
        std::vector<std::string> lineas;
        std::vector<double> cuadros;
        std::vector<std::string> esperado;  // revealed lines after each frame, joined by "|"
    };
    // At 46 characters a second, 0.1 s reveals 4.6, shown as 4, and the next 0.1 s makes 9.2,
    // shown as 9. After "ab," the 0.06 s pause takes 0.03 and then 0.04; the 0.01 left over is
    // lost, so the next 0.05 s adds 2.3 to the 3 already seen and shows "ab,cd".
    const Caso casos[] = {
        {"46 a second", {"abcdefghijklmnopqrstuvwxyz"}, {0.1, 0.1, 0.5}, {"abcd|", "abcdefghi|", "abcdefghijklmnopqrstuvwxyz|"}},
        {"comma pauses 0.06 s, then the frame after reveals",
         {"ab,cdefgh"}, {1.0, 0.03, 0.04, 0.05}, {"ab,|", "ab,|", "ab,|", "ab,cd|"}},
        {"a pause's overshoot is not carried",
         {"ab,cdefgh"}, {1.0, 0.5, 0.05}, {"ab,|", "ab,|", "ab,cd|"}},
        {"full stop pauses 0.14 s", {"a.bcdef"}, {1.0, 0.1, 0.03, 0.05, 0.05}, {"a.|", "a.|", "a.|", "a.|", "a.bc|"}},
        {"each of . ! ? : ; stops the reveal",
         {"a!b?c:d;e"}, {1.0, 0.2, 1.0, 0.2, 1.0, 0.2, 1.0, 0.2, 1.0},
         {"a!|", "a!|", "a!b?|", "a!b?|", "a!b?c:|", "a!b?c:|", "a!b?c:d;|", "a!b?c:d;|", "a!b?c:d;e|"}},
        {"lines are counted one after another, nothing between them",
         {"ab", "c,d", "ef"}, {1.0, 0.1, 1.0}, {"ab|c,||", "ab|c,||", "ab|c,d|ef|"}},
        {"code points, not bytes", {"ñandú, sí"}, {0.1, 1.0, 0.1, 1.0}, {"ñand|", "ñandú,|", "ñandú,|", "ñandú, sí|"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Maquina m = con(c.lineas, false);
        // The loop below indexes both lists with the same i, so a row with uneven lists must end
        // the test here.
        ASSERT_EQ(c.cuadros.size(), c.esperado.size());
        for (size_t i = 0; i < c.cuadros.size(); ++i) {
            m.avanzar(c.cuadros[i]);
            EXPECT_EQ(revelado(m), c.esperado[i]) << "after frame " << i;
        }
    }
}

TEST(Maquina, FortySixASecondAtSixtyFramesASecond) {
    // Frame by frame at the game's rate, the reveal keeps exact pace: after k frames
    // floor(46 k / 60) characters show, and 46 of them take one second, not a frame more.
    Maquina m = con({std::string(46, 'a'), std::string(23, 'b')}, false);
    for (int k = 1; k <= 90; ++k) {
        m.avanzar(1.0 / 60);
        // The expected count is integer arithmetic, so rounding errors summed over many frames may
        // not delay a character: frame 30 must show 23 and frame 60 must show 46. The two lines
        // hold 69 characters, reached at frame 90; frame 89 gives 68.
        EXPECT_EQ(static_cast<int>(m.vistos), 46 * k / 60) << "frame " << k;
        EXPECT_EQ(m.parcial(0).size(), static_cast<size_t>(std::min(46, 46 * k / 60))) << "frame " << k;
        EXPECT_EQ(m.completa(), k >= 90) << "frame " << k;
    }
}

TEST(Maquina, TotalCountsCodePoints) {
    Maquina m = con({"¿Qué?", "ñ"});
    // Five code points and one, though the same text takes nine bytes in UTF-8.
    EXPECT_EQ(m.total, 6);
    m.completar();
    EXPECT_TRUE(m.completa());
    EXPECT_EQ(m.parcial(0), "¿Qué?");
    EXPECT_EQ(m.parcial(1), "ñ");
    EXPECT_EQ(m.parcial(2), "");
    // Indexes past either end give an empty string, so callers may ask for lines that are not
    // there.
    EXPECT_EQ(m.parcial(-1), "");
}

TEST(Maquina, ClicksOncePerFrameForEachNewGroupOfThree) {
    Escucha e;
    Maquina m = con({"abcdefghijklmnop"});
    m.vel = 8;             // binary-exact frame lengths below
    m.avanzar(0.875);      // seven characters in one frame
    EXPECT_EQ(static_cast<int>(m.vistos), 7);
    // clics() counts full groups of three among the characters seen (7 / 3 = 2), not sounds
    // played: this frame passed two groups but played one sound.
    EXPECT_EQ(m.clics(), 2);
    ASSERT_EQ(e.oidos.size(), 1u) << "one click a frame at most";
    EXPECT_EQ(e.oidos[0].first, "text");
    EXPECT_GE(e.oidos[0].second, 0.94);
    EXPECT_LE(e.oidos[0].second, 1.06);
    m.avanzar(0.125);  // eight: the third group is not full yet
    EXPECT_EQ(m.clics(), 2);
    EXPECT_EQ(e.oidos.size(), 1u);
    m.avanzar(0.125);
    EXPECT_EQ(m.clics(), 3);
    EXPECT_EQ(e.oidos.size(), 2u);

    Maquina muda = con({"abcdefghijklmnop"}, false);
    muda.avanzar(1.0);
    // A silent machine keeps the count at zero too, and the listener, still installed, hears
    // nothing new.
    EXPECT_EQ(muda.clics(), 0);
    EXPECT_EQ(e.oidos.size(), 2u);
}

TEST(Maquina, CompletingNeverClicksAndACompleteMachineStaysPut) {
    Escucha e;
    Maquina m = con({"abcdef"});
    m.completar();
    m.avanzar(1.0);
    EXPECT_TRUE(e.oidos.empty());
    // completar jumps to the end without sound, and a later frame neither clicks nor moves the
    // count past the total of 6.
    EXPECT_EQ(m.vistos, 6.0);
}

TEST(Maquina, FijarKeepsSpeedAndSound) {
    Maquina m;
    m.vel = 10;
    m.sonido = false;
    m.fijar({"abcdef"});
    m.avanzar(0.1);
    m.fijar({"xyz,w"});
    EXPECT_EQ(m.vel, 10);
    EXPECT_FALSE(m.sonido);
    // The first text had one character revealed; setting a new one starts again from zero. At the
    // kept speed of 10, 0.25 s then reveals 2.5 characters, shown as "xy".
    EXPECT_EQ(m.vistos, 0.0);
    EXPECT_EQ(m.total, 5);
    m.avanzar(0.25);
    EXPECT_EQ(m.parcial(0), "xy");
}
