// Utilities with fixed rules for their edge cases: rounding, modulo, clamp, UTF-8, colours,
// JSON reads that never throw, atomic writes, asset-name checks, seeded randomness.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/math/color.h"
#include "engine/math/mathf.h"
#include "engine/math/vec2.h"
#include "engine/util/files.h"
#include "engine/util/json.h"
#include "engine/util/log.h"
#include "engine/util/rng.h"
#include "engine/util/utf8.h"

using namespace eng;

TEST(Math, RoundingModuloClampAndSmoothstep) {
    struct R {
        double in, out;
    };
    for (R r : {R{2.5, 3}, R{-2.5, -3}, R{2.49, 2}, R{-0.5, -1}, R{0.5, 1}, R{0.0, 0}})
        EXPECT_EQ(round_half_away(r.in), r.out) << r.in;
    struct M {
        double a, b, out;
    };
    for (M m : {M{-1, 32, 31}, M{33, 32, 1}, M{-32, 32, 0}, M{5, -3, -1}, M{7, 0, 0}})
        EXPECT_DOUBLE_EQ(fposmod(m.a, m.b), m.out) << m.a << " mod " << m.b;
    EXPECT_EQ(posmod(-1, 8), 7);
    EXPECT_EQ(clampv(5, 10, 0), 0) << "lo > hi does not crash; the upper bound wins";
    EXPECT_EQ(Vec2().normalized(), Vec2());
    EXPECT_DOUBLE_EQ(smoothstep(0, 1, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(smoothstep(1, 1, 0.5), 0.0);
    EXPECT_TRUE(time_reached(0.1 + 0.2 - 0.3 + 0.0999999999999, 0.1));
}

TEST(Utf8, CountsCodePointsAndFoldsAccents) {
    const std::string s = "¡Señor Ñandú!";
    EXPECT_EQ(utf8::length(s), 13u);
    EXPECT_EQ(utf8::slice(s, 1, 5), "Señor");
    EXPECT_EQ(utf8::lower("ÁÉÍÓÚÜÑ Evaristeo"), "áéíóúüñ evaristeo");
    EXPECT_EQ(utf8::upper("¿qué?"), "¿QUÉ?");
    EXPECT_EQ(utf8::find(s, "Ñandú"), 7);
    EXPECT_EQ(utf8::find(s, "x"), -1);
    EXPECT_EQ(utf8::slice(s, 40), "");
    // Malformed bytes become one replacement character each, never a crash.
    EXPECT_EQ(utf8::decode("a\xff" "b"), (std::u32string{U'a', 0xFFFD, U'b'}));
    EXPECT_EQ(utf8::decode("\xe2\x82"), (std::u32string{0xFFFD, 0xFFFD}));
}

TEST(ColorOps, DarkenLightenBlendHsvHex) {
    Color c{0.5f, 0.2f, 1.0f, 0.5f};
    EXPECT_EQ(c.darkened(0.5f), (Color{0.25f, 0.1f, 0.5f, 0.5f}));
    EXPECT_EQ(c.lightened(0.5f), (Color{0.75f, 0.6f, 1.0f, 0.5f}));
    EXPECT_EQ(c.lerp(Color{1, 1, 1, 1}, 0.5f), (Color{0.75f, 0.6f, 1.0f, 0.75f}));
    EXPECT_EQ(Color::hex("ff8000"), Color::bytes(255, 128, 0));
    EXPECT_EQ(Color::hex("zz"), WHITE);
    float h, s, v;
    Color::from_hsv(0.6f, 0.5f, 0.8f).to_hsv(h, s, v);
    EXPECT_NEAR(h, 0.6f, 1e-5);
    EXPECT_NEAR(s, 0.5f, 1e-5);
    EXPECT_NEAR(v, 0.8f, 1e-5);
}

TEST(JsonRead, WrongTypesGiveDefaults) {
    Json j = jsonu::parse(R"({"n": 2.0, "i": 3, "b": "true", "s": 5, "ok": true})");
    EXPECT_EQ(jsonu::num(j, "n", 0), 2.0);
    EXPECT_EQ(jsonu::integer(j, "n", 0), 2);
    EXPECT_EQ(jsonu::boolean(j, "b", false), false) << "a string is not a bool";
    EXPECT_EQ(jsonu::str(j, "s", "x"), "x");
    EXPECT_EQ(jsonu::boolean(j, "ok", false), true);
    EXPECT_EQ(jsonu::num(Json::array(), "n", 7), 7);
    std::string err;
    Json bad = jsonu::parse("{nope", Json::object(), &err);
    EXPECT_TRUE(bad.is_object());
    EXPECT_FALSE(err.empty());
    struct F {
        Json v;
        bool strict, accent;
    };
    for (const F& f : {F{true, true, true}, F{"1", true, true}, F{"SI", true, true}, F{"True", true, true},
                       F{"sí", false, true}, F{"no", false, false}, F{0, false, false}, F{Json(), false, false}}) {
        EXPECT_EQ(jsonu::as_flag(f.v), f.strict) << f.v.dump();
        EXPECT_EQ(jsonu::as_flag(f.v, true), f.accent) << f.v.dump();
    }
}

TEST(Files, AtomicWriteReplacesWholeAndNamesAreChecked) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("eva_files_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string p = (dir / "sub" / "partida.json").string();
    ASSERT_TRUE(files::write_atomic(p, "{\"v\":2}"));
    ASSERT_TRUE(files::write_atomic(p, "{\"v\":3}"));
    EXPECT_EQ(files::read_text(p).value_or(""), "{\"v\":3}");
    for (auto& e : fs::directory_iterator(dir / "sub")) EXPECT_EQ(e.path().filename(), "partida.json") << "no temp left";
    std::string aside = files::move_aside(p, ".rota");
    EXPECT_EQ(aside, p + ".rota");
    EXPECT_FALSE(files::exists(p));
    fs::remove_all(dir);

    for (const char* ok : {"jug_idle", "en_esqueleto", "j01"}) EXPECT_TRUE(files::is_plain_name(ok)) << ok;
    for (const char* bad : {"", "../x", "a/b", "A", "a.png", "a b"}) EXPECT_FALSE(files::is_plain_name(bad)) << bad;
    for (const char* ok : {"ui/titulo.png", "bg/j10b_lejos.png"}) EXPECT_TRUE(files::is_safe_relative_path(ok)) << ok;
    for (const char* bad : {"/etc/passwd", "../x.png", "a//b", "ui/../../x", ".hidden"})
        EXPECT_FALSE(files::is_safe_relative_path(bad)) << bad;
}

TEST(Files, UserDirFollowsXdg) {
    files::set_user_dir("");
    ::setenv("XDG_DATA_HOME", "/tmp/xdg_eva", 1);
    EXPECT_EQ(files::user_dir(), "/tmp/xdg_eva/evaristeo");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/llanero", 1);
    EXPECT_EQ(files::user_dir(), "/home/llanero/.local/share/evaristeo");
}

TEST(Random, SeededSequencesRepeatAndRangesHold) {
    Rng a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.next_u32();
        EXPECT_EQ(x, b.next_u32());
        differs |= x != c.next_u32();
    }
    EXPECT_TRUE(differs);
    for (int i = 0; i < 1000; ++i) {
        int64_t v = a.randi_range(3, -2);
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 3);
        double f = a.randf();
        EXPECT_GE(f, 0.0);
        EXPECT_LT(f, 1.0);
    }
    // The published FNV-1a 64-bit test vectors.
    EXPECT_EQ(stable_hash("", 0), 0xcbf29ce484222325ull);
    EXPECT_EQ(stable_hash("a", 1), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(stable_hash("foobar", 6), 0x85944171f73967e8ull);
    EXPECT_NE(stable_hash("abc", 3), stable_hash("abd", 3));
}
