// The cart's split on tiny synthetic frames whose every pixel says where it came from
// (red = column, green = row), so each expected value is a place worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "actores/jefes/carreton_partes.h"

namespace {

// A strip of `n` frames of w x h; frame k has blue = 10 + k.
eng::Image lamina(int w, int h, int n = 1) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * n; ++x) {
            px.push_back(static_cast<uint8_t>(x % w));
            px.push_back(static_cast<uint8_t>(y));
            px.push_back(static_cast<uint8_t>(10 + x / w));
            px.push_back(255);
        }
    return eng::Image::from_rgba(w * n, h, px.data(), px.size());
}

uint32_t de(int x, int y, int cuadro = 0) {
    return (uint32_t(x) << 24) | (uint32_t(y) << 16) | (uint32_t(10 + cuadro) << 8) | 255u;
}

}  // namespace

// A 20 x 20 frame: radius 4.2, wheel centres (6.84, 15.66) and (13.92, 15.66), cut at row 16,
// holes filled from rows 10 down to 3 (patch row 11), squares of side 11 at (1, 10) and (8, 10).
TEST(CarretonPartes, MedidasDeUnCuadroDe20) {
    const auto p = partir_carreton(lamina(20, 20), {0, 0, 20, 20});
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->radio, 4.2);
    EXPECT_EQ(p->corte, 16);
    EXPECT_EQ(p->caida, 4);
    EXPECT_EQ(p->lugar[0], (eng::IRect{1, 10, 11, 11}));
    EXPECT_EQ(p->lugar[1], (eng::IRect{8, 10, 11, 11}));
    EXPECT_EQ(p->centro(0), (eng::Vec2{6.5f, 15.5f}));
    EXPECT_EQ(p->ruedas[0].width(), 11);
    EXPECT_EQ(p->caja.width(), 20);
    EXPECT_EQ(p->caja.height(), 20);
}

TEST(CarretonPartes, RuedasYRemiendo) {
    const auto p = partir_carreton(lamina(20, 20), {0, 0, 20, 20});
    ASSERT_TRUE(p);
    struct Caso {
        int x, y;
        bool en_rueda;     // inside the left wheel's circle (radius 4.8)
        uint32_t caja;     // what the box shows there
    };
    const Caso casos[] = {
        {6, 15, true, de(6, 6)},     // the hub: row 10 - (4 % 8)
        {6, 11, true, de(6, 10)},    // the wheel's top row takes the row just above it
        {6, 10, false, de(6, 10)},   // above the circle: untouched
        {2, 15, true, de(2, 6)},     // 4.34 px from the centre: taken
        {1, 15, false, de(1, 15)},   // 5.34 px: left in the box
        {5, 19, true, 0},            // under the cut: the wheel keeps it, the box is clear
        {1, 17, false, 0},           // under the cut outside the wheel: clear too
        {3, 17, true, 0},            // under the cut inside it
        {0, 0, false, de(0, 0)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(p->caja.get_rgba(c.x, c.y), c.caja);
        const eng::IRect& sq = p->lugar[0];
        EXPECT_EQ(p->ruedas[0].get_rgba(c.x - sq.x, c.y - sq.y), c.en_rueda ? de(c.x, c.y) : 0u);
    }
    // The front wheel: (14, 15) is in it, and its hole is patched the same way.
    EXPECT_EQ(p->ruedas[1].get_rgba(14 - 8, 15 - 10), de(14, 15));
    EXPECT_EQ(p->caja.get_rgba(14, 15), de(14, 6));
    // The two circles overlap at column 10: both wheels take (10, 15).
    EXPECT_EQ(p->ruedas[0].get_rgba(10 - 1, 15 - 10), de(10, 15));
    EXPECT_EQ(p->ruedas[1].get_rgba(10 - 8, 15 - 10), de(10, 15));
}

// The region of a later frame of the strip is cut alone.
TEST(CarretonPartes, UnCuadroDentroDeLaTira) {
    const auto p = partir_carreton(lamina(20, 20, 3), {20, 0, 20, 20});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->caja.get_rgba(0, 0), de(0, 0, 1));
    EXPECT_EQ(p->ruedas[0].get_rgba(5, 5), de(6, 15, 1));
}

// Fractional proportions round down: a frame only 4 rows tall.
TEST(CarretonPartes, CuadroMuyBajo) {
    // 4 rows: radius 0.84, centre row 3.132, patch row floor(2.292) = 2, cut row 3.
    const auto p = partir_carreton(lamina(10, 4), {0, 0, 10, 4});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->corte, 3);
    // (3, 2): 0.77 px from the centre (3.42, 3.132); source row 2 - 1 - 0 = 1.
    EXPECT_EQ(p->caja.get_rgba(3, 2), de(3, 1));
}

TEST(CarretonPartes, SinPartesFueraDeLaImagen) {
    const eng::Image l = lamina(20, 20, 2);
    const eng::IRect malas[] = {
        {30, 0, 20, 20},   // runs past the right edge
        {0, 5, 20, 20},    // past the bottom
        {-1, 0, 20, 20},   // before the left edge
        {0, 0, 0, 20},     // empty
    };
    for (const eng::IRect& r : malas) EXPECT_FALSE(partir_carreton(l, r)) << r.x << "," << r.y << " " << r.w;
    EXPECT_FALSE(partir_carreton(eng::Image(), {0, 0, 1, 1}));
}
