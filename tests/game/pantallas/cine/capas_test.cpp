// The cutscene layers, each made from its keys and drawn alone through a plain view: the ramp,
// the pulse and the hash, which way every moving kind drifts, the notes breaking and their
// phase, the orbit's departure, the soul's rise and burst, the drops in the air, the spreading
// pool, the dissolve on a small picture, the sign's fade, the veil, the parallax scroll, and the
// silhouette's slide, fade, windows and eyes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/util/files.h"
#include "game/pantallas/cine/ayuda_cine.h"
#include "game/ui/lienzo_prueba.h"
#include "pantallas/cine/capa.h"
#include "pantallas/mapa_pais.h"

namespace {

using eng::Color;
using eng::Image;
using eng::Json;
using eng::Vec2;

enum class Pasada { Propia, Silueta, Suma, Frente };

cine::Vista vista(double t, double dur = 4.0) {
    cine::Vista v;
    v.t = t;
    v.dur = dur;
    return v;
}

// The layer of these keys drawn alone on black, on one canvas.
Image pintar(const Json& d, const cine::Vista& v, Pasada p = Pasada::Frente, Color fondo = eng::BLACK) {
    auto capa = cine::crear_capa(d, 0);
    EXPECT_NE(capa, nullptr) << d.dump();
    return ui_prueba::dibujar(640, 360,
                              [&](eng::Canvas& c) {
                                  if (!capa) return;
                                  switch (p) {
                                  case Pasada::Propia:
                                      capa->propia(c, v);
                                      break;
                                  case Pasada::Silueta:
                                      c.set_flat(true);
                                      capa->silueta(c, v);
                                      break;
                                  case Pasada::Suma:
                                      c.set_blend(eng::BlendMode::Add);
                                      capa->suma(c, v);
                                      break;
                                  case Pasada::Frente:
                                      capa->frente(c, v);
                                      break;
                                  }
                              },
                              fondo);
}

bool encendido(Color c) { return c.r > 8 / 255.0f || c.g > 8 / 255.0f || c.b > 8 / 255.0f; }

// The lit pixels of a picture: how many, and their mean position.
struct Luz {
    int n = 0;
    Vec2 centro;
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
};
Luz luz(const Image& img) {
    Luz l;
    double sx = 0, sy = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (encendido(img.get_pixel(x, y))) {
                ++l.n;
                sx += x;
                sy += y;
                l.x0 = std::min<float>(l.x0, x);
                l.x1 = std::max<float>(l.x1, x);
                l.y0 = std::min<float>(l.y0, y);
                l.y1 = std::max<float>(l.y1, y);
            }
    if (l.n) l.centro = {static_cast<float>(sx / l.n), static_cast<float>(sy / l.n)};
    return l;
}

class CapasCine : public cine_prueba::Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "sin renderer";
    }
};

TEST(RampaCine, SubidaYBajada) {
    struct Caso {
        const char* nombre;
        Json d;
        double base, t, fuerza;
    };
    const Json baja_0 = {{"baja", {{"t", 2.0}, {"dur", 0.25}, {"a", 0.0}}}};
    const Json baja_cuarto = {{"baja", {{"t", 2.0}, {"dur", 0.3}, {"a", 0.25}}}};
    const Caso casos[] = {
        {"sin t0, llena", Json::object(), 1.0, 0.0, 1.0},
        {"sin t0, su base", Json::object(), 0.35, 5.0, 0.35},
        {"antes de t0", {{"t0", 1.0}}, 1.0, 0.5, 0.0},
        {"subiendo", {{"t0", 1.0}}, 1.0, 1.15, 0.5},
        {"subida propia", {{"t0", 1.0}, {"sube", 1.0}}, 0.8, 1.25, 0.2},
        {"subida nula", {{"t0", 1.0}, {"sube", 0.0}}, 1.0, 1.01, 1.0},
        {"base 0.35 baja a 0", baja_0, 0.35, 2.125, 0.175},
        {"base 0.35 llega a 0", baja_0, 0.35, 2.5, 0.0},
        {"base 1 baja a un cuarto", baja_cuarto, 1.0, 2.15, 0.625},
        {"base 1 se queda en un cuarto", baja_cuarto, 1.0, 9.0, 0.25},
        {"base 0.5 baja hasta a", baja_cuarto, 0.5, 9.0, 0.25},
        {"antes de bajar", baja_cuarto, 1.0, 1.9, 1.0},
    };
    for (const Caso& c : casos)
        EXPECT_NEAR(cine::Rampa::leer(c.d).fuerza(c.base, c.t), c.fuerza, 1e-9) << c.nombre;
}

TEST(FuncionesCine, PulsoYHash) {
    EXPECT_NEAR(cine::pulso(0.0, 1.0), 1.0, 1e-9);
    EXPECT_NEAR(cine::pulso(0.18, 1.0), 1.0, 1e-9);
    EXPECT_NEAR(cine::pulso(0.6, 1.0), 0.45, 1e-6);
    EXPECT_NEAR(cine::pulso(2.18, 1.0), 1.0, 1e-9);  // every period
    EXPECT_NEAR(cine::pulso(-0.82, 1.0), 1.0, 1e-9);  // taken non-negative
    EXPECT_NEAR(cine::pulso(0.5, 2.0), 1.0, 1e-9);
    for (int i = -50; i < 50; ++i)
        for (int k = 0; k < 30; ++k) {
            const double h = cine::hash(i, k);
            EXPECT_GE(h, 0.0);
            EXPECT_LT(h, 1.0);
            EXPECT_EQ(h, cine::hash(i, k));
        }
    EXPECT_NE(cine::hash(1, 2), cine::hash(2, 1));
}

TEST_F(CapasCine, HaciaDondeSeMueven) {
    struct Caso {
        const char* nombre;
        Json d;
        int dx, dy;  // the sign each way
    };
    const Caso casos[] = {
        {"aves a la derecha", {{"tipo", "aves"}, {"n", 1}, {"dir", 1}, {"vel", 30}}, 1, 0},
        {"aves a la izquierda", {{"tipo", "aves"}, {"n", 1}, {"dir", -1}, {"vel", 30}}, -1, 0},
        {"polvo con viento", {{"tipo", "polvo"}, {"n", 1}, {"viento", -12}, {"color", {1, 1, 1}}}, -1, 0},
        {"polvo que cae", {{"tipo", "polvo"}, {"n", 1}, {"viento", 0}, {"cae", 40}, {"color", {1, 1, 1}}}, 0, 1},
        {"lluvia", {{"tipo", "lluvia"}, {"n", 1}}, -1, 1},
        {"brasas", {{"tipo", "brasas"}, {"n", 1}}, 0, -1},
        {"humo", {{"tipo", "humo"}, {"n", 1}, {"p", {320, 300}}}, 0, -1},
        {"luciernagas que suben", {{"tipo", "luciernagas"}, {"n", 1}, {"sube_borde", true}, {"grande", true}}, 0, -1},
        {"notas que suben", {{"tipo", "notas"}, {"cada", 99}}, 0, -1},
        {"notas que caen", {{"tipo", "notas"}, {"cada", 99}, {"cae", true}}, 0, 1},
    };
    for (const Caso& c : casos) {
        // Pairs of moments 0.1 s apart: most of them must move the right way (now and then a
        // particle wraps around its zone between the two).
        int pares = 0, bien_x = 0, bien_y = 0;
        for (double t = 0.3; t < 3.0; t += 0.13) {
            const Luz a = luz(pintar(c.d, vista(t))), b = luz(pintar(c.d, vista(t + 0.1)));
            if (a.n == 0 || b.n == 0) continue;
            ++pares;
            bien_x += (b.centro.x - a.centro.x) * c.dx > 0.25f;
            bien_y += (b.centro.y - a.centro.y) * c.dy > 0.25f;
        }
        ASSERT_GE(pares, 4) << c.nombre;
        if (c.dx != 0) {
            EXPECT_GE(bien_x, pares * 7 / 10) << c.nombre;
        }
        if (c.dy != 0) {
            EXPECT_GE(bien_y, pares * 7 / 10) << c.nombre;
        }
    }
}

TEST_F(CapasCine, NotasQueSeQuiebran) {
    const Json d = {{"tipo", "notas"}, {"p", {320, 200}}, {"cada", 99}, {"vel", 22}, {"quebrar", 0.3}};
    const Luz entera = luz(pintar(d, vista(0.25)));
    EXPECT_GT(entera.n, 0);
    const Luz rota = luz(pintar(d, vista(0.55)));
    EXPECT_GT(rota.n, 0);
    // The two halves fly apart and fall.
    EXPECT_GT(rota.x1 - rota.x0, entera.x1 - entera.x0 + 8);
    EXPECT_GT(rota.centro.y, entera.centro.y + 4);
    EXPECT_EQ(luz(pintar(d, vista(0.8))).n, 0);
    EXPECT_EQ(luz(pintar(d, vista(2.0))).n, 0);  // none born after the break

    const Json fase = {{"tipo", "notas"}, {"cada", 1.3}, {"fase", 0.4}};
    EXPECT_EQ(luz(pintar(fase, vista(0.35))).n, 0);
    EXPECT_GT(luz(pintar(fase, vista(0.55))).n, 0);
}

TEST_F(CapasCine, OrbitaQueSeVa) {
    const Json d = {{"tipo", "orbita"}, {"c", {320, 180}}, {"r", 80}, {"n", 6}, {"sale", {90, -70}}, {"sale_t0", 0.25}};
    const double dur = 8.0;
    const Luz antes = luz(pintar(d, vista(1.0, dur)));
    const Luz quieta = luz(pintar(d, vista(1.9, dur)));
    EXPECT_NEAR(antes.centro.x, 322, 12);  // circling its centre
    EXPECT_NEAR(antes.centro.y, 183, 12);
    EXPECT_NEAR(quieta.centro.x, 322, 12);
    const Luz saliendo = luz(pintar(d, vista(5.0, dur)));
    EXPECT_GT(saliendo.centro.x, antes.centro.x + 20);  // toward the upper right
    EXPECT_LT(saliendo.centro.y, antes.centro.y - 15);
    // At the end the first notes have faded out and the last still show.
    EXPECT_LT(luz(pintar(d, vista(dur, dur))).n, antes.n);
    EXPECT_GT(luz(pintar(d, vista(dur, dur))).n, 0);
}

TEST_F(CapasCine, AnimaSubeYRevienta) {
    const Json d = {{"tipo", "anima"}, {"t1", 1.8}};
    const Luz subiendo = luz(pintar(d, vista(0.5)));
    const Luz arriba = luz(pintar(d, vista(1.7)));
    ASSERT_GT(subiendo.n, 0);
    EXPECT_LT(arriba.y0, subiendo.y0 - 40);                      // it rises
    EXPECT_GT(luz(pintar(d, vista(1.0), Pasada::Suma)).n, 100);  // with its glow
    const Luz estallido = luz(pintar(d, vista(2.5)));
    EXPECT_GT(estallido.x1 - estallido.x0, 150);  // nine notes fanned out
    EXPECT_EQ(luz(pintar(d, vista(2.5), Pasada::Suma)).n, 0);
    EXPECT_EQ(luz(pintar(d, vista(3.01))).n, 0);
}

TEST_F(CapasCine, GotasUnaEnElAire) {
    // From y 172 to a floor at 295 under g 620: sqrt(2 x 123 / 620) = 0.63 s of fall.
    const Json d = {{"tipo", "gotas"}, {"p", {198, 172}}, {"suelo", 295}, {"cada", 0.7}, {"g", 620}, {"tam", 2},
                    {"color", {1, 1, 1}}};
    int con_gota = 0;
    for (double t = 0.0; t < 3.0; t += 0.05) {
        const Image img = pintar(d, vista(t));
        // Drops in the air: lit runs below the forming point, counted by their tops.
        int gotas = 0;
        bool antes = false;
        for (int y = 178; y < 300; ++y) {
            const bool aqui = encendido(img.get_pixel(198, y));
            if (aqui && !antes) ++gotas;
            antes = aqui;
        }
        EXPECT_LE(gotas, 1) << t;
        if (gotas) ++con_gota;
        const double edad = std::fmod(t, 0.7);
        if (edad > 0.15 && edad < 0.6) {
            EXPECT_EQ(gotas, 1) << t;
        }
        if (edad > 0.65) {
            EXPECT_EQ(gotas, 0) << t;
        }
    }
    EXPECT_GT(con_gota, 30);
}

TEST_F(CapasCine, ManchaTodoElPlano) {
    const Json d = {{"tipo", "mancha"}, {"p", {320, 200}}, {"ancho", 40}, {"color", {1, 1, 1}}};
    auto ancho = [&](double t) {
        const Luz l = luz(pintar(d, vista(t, 4.0)));
        return l.n ? l.x1 - l.x0 + 1 : 0.0f;
    };
    EXPECT_EQ(ancho(0.0), 0);
    EXPECT_NEAR(ancho(1.0), 10, 1);
    EXPECT_NEAR(ancho(2.0), 20, 1);
    EXPECT_NEAR(ancho(4.0), 40, 1);
    EXPECT_NEAR(ancho(9.0), 40, 1);
}

TEST_F(CapasCine, DeshacerLosOscuros) {
    // A 640 x 360 picture: one pixel per image unit. Above the region (row 98) green; inside it
    // cells of 2 x 2 that alternate dark and bright by column.
    Image img(640, 360, {0.5f, 0.5f, 0.5f});
    img.fill_rect({100, 98, 20, 1}, {0, 1, 0});
    for (int x = 100; x < 120; ++x)
        for (int y = 100; y < 120; ++y)
            img.set_pixel(x, y, ((x - 100) / 2) % 2 == 0 ? Color{0.1f, 0.05f, 0.1f} : Color{0.9f, 0.9f, 0.8f});
    cine::Vista v = vista(0.0, 2.0);
    v.imagen = eng::Texture::from_image(img, true);
    ASSERT_TRUE(v.imagen);
    const Json d = {{"tipo", "deshacer"}, {"rect", {100, 100, 20, 20}}, {"t0", 0.0}, {"t1", 1.0}, {"brillo", {300, 50}}};
    auto verdes = [&](double t, int y0, int y1) {
        v.t = t;
        const Image f = pintar(d, v);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 100; x < 120; ++x) n += f.get_pixel(x, y).g > 0.9f;
        return n;
    };
    EXPECT_EQ(verdes(0.0, 100, 120), 0);
    // Halfway: the top rows are done, the bottom ones untouched.
    EXPECT_EQ(verdes(0.5, 100, 102), 10 * 2);
    EXPECT_EQ(verdes(0.5, 116, 120), 0);
    // At the end every dark pixel is painted over and no bright one.
    EXPECT_EQ(verdes(1.0, 100, 120), 10 * 20);
    v.t = 1.0;
    const Image f = pintar(d, v);
    for (int x = 100; x < 120; ++x)
        if (((x - 100) / 2) % 2 == 1) {
            EXPECT_FALSE(encendido(f.get_pixel(x, 110))) << x;  // left to the picture
        }
    EXPECT_TRUE(encendido(f.get_pixel(300, 50)));  // the glint, only now
    v.t = 0.99;
    EXPECT_FALSE(encendido(pintar(d, v).get_pixel(300, 50)));
}

TEST_F(CapasCine, LetreroEntraYSale) {
    const Json d = {{"tipo", "letrero"}, {"texto", "Querendela"}, {"t0", 1.0}, {"dur", 1.6}};
    auto brillo = [&](double t) {
        const Image img = pintar(d, vista(t));
        float m = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 200; x < 440; ++x) m = std::max(m, img.get_pixel(x, y).g);
        return m;
    };
    const float lleno = brillo(1.8);
    ASSERT_GT(lleno, 0.5f);
    EXPECT_NEAR(brillo(1.3), lleno, 0.02);
    EXPECT_NEAR(brillo(2.3), lleno, 0.02);
    EXPECT_NEAR(brillo(1.15), lleno / 2, 0.05);
    EXPECT_NEAR(brillo(2.45), lleno / 2, 0.05);
    EXPECT_EQ(brillo(0.9), 0.0f);
    EXPECT_EQ(brillo(2.7), 0.0f);
    EXPECT_EQ(luz(pintar({{"tipo", "letrero"}}, vista(1.0))).n, 0);
}

TEST_F(CapasCine, VeloQueAclara) {
    const Json d = {{"tipo", "velo"}, {"alfa", 0.6}, {"alfa1", 0.35}, {"cambio", 1.5}};
    const std::pair<double, float> casos[] = {{0.0, 0.4f}, {0.75, 0.525f}, {1.5, 0.65f}, {3.0, 0.65f}};
    for (const auto& [t, blanco] : casos)
        EXPECT_NEAR(pintar(d, vista(t), Pasada::Propia, eng::WHITE).get_pixel(320, 180).r, blanco, 0.01) << t;
}

TEST_F(CapasCine, ParalajeDoblaYDesplaza) {
    // A far picture 180 pixels high: doubled on a 360-pixel screen, scrolling 10 pixels a second.
    Image lejos(64, 180, {0.2f, 0.2f, 0.2f});
    lejos.fill_rect({10, 0, 1, 180}, eng::WHITE);
    imagen("bg/prueba_lejos", lejos);
    const Json d = {{"tipo", "paralaje"}, {"lejos", "bg/prueba_lejos.png"}, {"medio", "bg/no_esta.png"}};
    auto columna = [&](double t) {
        const Image img = pintar(d, vista(t), Pasada::Propia);
        for (int x = 0; x < 128; ++x)
            if (img.get_pixel(x, 100).r > 0.9f) return x;
        return -1;
    };
    EXPECT_EQ(columna(0.0), 20);
    EXPECT_EQ(columna(1.0), 10);
    EXPECT_EQ(columna(2.5), 128 - 5);  // wrapped: the next tile's line
    const Image img = pintar(d, vista(0.0), Pasada::Propia);
    EXPECT_GT(img.get_pixel(20, 359).r, 0.9f);  // the whole height
    EXPECT_GT(img.get_pixel(20 + 128, 0).r, 0.9f);  // tiled
}

TEST_F(CapasCine, ContornoDelPais) {
    // The game's own outline file; the geometry is read again before and after.
    eng::files::set_resource_root(raiz_vieja_);
    mapa_viaje::_olvidar();
    const Json d = {{"tipo", "contorno"}, {"pf", {0.5, 0.5}}, {"alfa", 1.0}, {"alto_f", 0.45}, {"color", {1, 1, 1}}};
    const Luz l = luz(pintar(d, vista(1.0), Pasada::Propia));
    ASSERT_GT(l.n, 0);
    // Fitted to 0.45 of the view's height, centred on the anchor.
    EXPECT_NEAR(l.y1 - l.y0, 0.45 * 360, 4);
    EXPECT_NEAR((l.x0 + l.x1) / 2, 320, 12);
    EXPECT_NEAR((l.y0 + l.y1) / 2, 180, 12);
    Json con_brillo = d;
    con_brillo["brillo"] = true;
    EXPECT_GT(luz(pintar(con_brillo, vista(1.0), Pasada::Propia)).n, l.n);
    Json apagado = d;
    apagado["alfa"] = 0.002;
    EXPECT_EQ(luz(pintar(apagado, vista(1.0), Pasada::Propia)).n, 0);
    Json antes = d;
    antes["t0"] = 2.0;
    EXPECT_EQ(luz(pintar(antes, vista(1.0), Pasada::Propia)).n, 0);
    mapa_viaje::_olvidar();
    eng::files::set_resource_root(raiz_);
}

TEST_F(CapasCine, OjosYCandil) {
    // Eyes at image points, their glow radius r x min(scale, 2), rising from t0.
    const Json ojos = {{"tipo", "ojos"}, {"puntos", {{100, 50}, {110, 50}}}, {"color", {1, 0.2, 0.1}}, {"r", 6},
                       {"hz", 1.1}, {"tam", 1}, {"t0", 0.45}, {"sube", 0.3}};
    auto capa = cine::crear_capa(ojos, 0);
    cine::Vista v = vista(0.4);
    v.cam = {0, 0, 213.3333f, 120};  // scale 3
    v.esc = 3;
    cine::Cuadro c;
    capa->marcar(v, c);
    EXPECT_TRUE(c.ojos.empty());
    v.t = 1.0;
    capa->marcar(v, c);
    ASSERT_EQ(c.ojos.size(), 2u);
    EXPECT_NEAR(c.ojos[1].p.x, 320 + (110 - 106.6667) * 3, 1e-3);
    EXPECT_DOUBLE_EQ(c.ojos[0].r, 12.0);
    EXPECT_DOUBLE_EQ(c.ojos[0].nucleo, 1.0);
    EXPECT_NEAR(c.ojos[0].fuerza, cine::pulso(1.0, 1.1), 1e-9);

    // A lamp's glow and flame; fading to nothing with its fall.
    const Json candil = {{"tipo", "candil"}, {"p", {320, 180}}, {"r", 40}, {"energia", 0.35},
                         {"baja", {{"t", 1.0}, {"a", 0}, {"dur", 0.25}}}};
    EXPECT_GT(luz(pintar(candil, vista(0.5), Pasada::Suma)).n, 500);
    EXPECT_GT(luz(pintar(candil, vista(0.5), Pasada::Frente)).n, 0);
    EXPECT_EQ(luz(pintar(candil, vista(1.3), Pasada::Suma)).n, 0);
    EXPECT_EQ(luz(pintar(candil, vista(1.3), Pasada::Frente)).n, 0);
}

TEST_F(CapasCine, UnaPilaDeDiscosComoSusDiscos) {
    // A large glow drawn as one picture of its stack adds what its discs add: the same light in
    // all, and nowhere more than one disc's share apart (along the rings' edges, where a polygon
    // and a scaled circle part by a pixel), give or take what each disc's own rounding adds.
    const Color luz{1.0f, 0.7f, 0.34f};
    constexpr double ALFA = 0.05;
    for (const auto& [radio, n] : {std::pair{40.0, 8}, std::pair{100.0, 6}, std::pair{150.0, 14}}) {
        const float redondeo = static_cast<float>(n) / 2 / 255.0f;
        const float un_disco = static_cast<float>(std::ceil(255 * ALFA) + 1.5) / 255.0f + redondeo;
        const auto& fr = cine::fracciones_parejas(n);
        auto con = [&](bool pila) {
            return ui_prueba::dibujar(640, 360, [&](eng::Canvas& c) {
                c.set_blend(eng::BlendMode::Add);
                if (pila) {
                    cine::discos(c, {320, 180}, radio, fr, luz, ALFA);
                } else {
                    for (double f : fr) c.circle({320, 180}, static_cast<float>(radio * f), luz.with_alpha(ALFA));
                }
            });
        };
        const Image a = con(true), b = con(false);
        double suma_a = 0, suma_b = 0;
        int dentro = 0, fuera = 0;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) {
                const Color p = a.get_pixel(x, y), q = b.get_pixel(x, y);
                suma_a += p.r;
                suma_b += q.r;
                dentro += encendido(q);
                fuera += std::fabs(p.r - q.r) > un_disco;
            }
        EXPECT_GT(dentro, 2 * radio * radio) << radio;
        EXPECT_EQ(fuera, 0) << radio;
        EXPECT_NEAR(suma_a, suma_b, 0.03 * suma_b) << radio;
        EXPECT_FALSE(encendido(a.get_pixel(320 + static_cast<int>(radio) + 3, 180))) << radio;
        EXPECT_NEAR(a.get_pixel(320, 180).r, b.get_pixel(320, 180).r, redondeo + 1 / 255.0f) << radio;
    }
}

class SiluetaCine : public CapasCine {
protected:
    void SetUp() override {
        CapasCine::SetUp();
        if (IsSkipped()) return;
        Image tira(130, 40, eng::TRANSPARENT);
        tira.fill_rect({10, 5, 110, 35}, eng::WHITE);
        imagen("sprites/jefe_carreton", tira);
    }
    std::vector<cine::Ojo> ojos(const Json& d, double t) {
        auto capa = cine::crear_capa(d, 0);
        cine::Cuadro c;
        capa->marcar(vista(t), c);
        return c.ojos;
    }
};

TEST_F(SiluetaCine, DeslizaAparecenLosOjosYVentanas) {
    // 40 pixels high at scale 2: 80 tall, 260 wide, feet on (320, 300).
    const Json d = {{"tipo", "silueta"}, {"tira", "jefe_carreton"}, {"p", {320, 300}}, {"alto", 80}, {"t0", 0.6},
                    {"dur", 1.2}, {"desliza", 12}, {"t_ojos", 1.8}, {"respira", 0}, {"relleno", {1, 1, 1}},
                    {"filo", {1, 1, 1}}};
    EXPECT_EQ(luz(pintar(d, vista(0.6), Pasada::Silueta)).n, 0);
    const Luz llega = luz(pintar(d, vista(0.9), Pasada::Silueta));
    const Luz puesta = luz(pintar(d, vista(1.8), Pasada::Silueta));
    ASSERT_GT(puesta.n, 0);
    EXPECT_NEAR(puesta.x0, 320 - 130 + 20 - 1, 1);  // its place (the rim one pixel up-left)
    EXPECT_NEAR(puesta.y1, 299, 1);
    EXPECT_NEAR(llega.x0 - puesta.x0, 12 * 0.75 * 0.75, 1.5);  // still sliding in
    // Eyes: three and the core glow, lighting over 0.3 s from 1.8 s.
    EXPECT_TRUE(ojos(d, 1.8).empty());
    const auto o = ojos(d, 2.1);
    ASSERT_EQ(o.size(), 4u);
    EXPECT_NEAR(o[0].p.x, 320 - 130 + 108 * 2, 1e-3);
    EXPECT_NEAR(o[0].p.y, 300 - 80 + 19 * 2, 1e-3);
    EXPECT_DOUBLE_EQ(o[0].nucleo, 3.0);  // max(1, 1.5 x 2)
    EXPECT_DOUBLE_EQ(o[3].nucleo, 0.0);  // the core glow has no core
    EXPECT_NEAR(o[3].r, 6.0 * 2, 1e-9);
    EXPECT_LT(ojos(d, 1.85)[0].fuerza, o[0].fuerza);

    Json ventanas = d;
    ventanas["t0"] = -1;
    ventanas["t_ojos"] = -1;
    ventanas["visible"] = {{0, 1}, {2, 3}};
    const std::pair<double, bool> casos[] = {{0.5, true}, {1.5, false}, {2.5, true}, {3.5, false}};
    for (const auto& [t, se_ve] : casos) {
        EXPECT_EQ(luz(pintar(ventanas, vista(t), Pasada::Silueta)).n > 0, se_ve) << t;
        EXPECT_EQ(!ojos(ventanas, t).empty(), se_ve) << t;
    }
    Json sin_ojos = ventanas;
    sin_ojos["ojos"] = false;
    EXPECT_TRUE(ojos(sin_ojos, 0.5).empty());
}

TEST_F(SiluetaCine, SinTiraNadaYSinFilaSoloLaFigura) {
    const Json sin_tira = {{"tipo", "silueta"}, {"tira", "jefe_no_esta"}, {"t0", -1}};
    EXPECT_EQ(luz(pintar(sin_tira, vista(1.0), Pasada::Silueta)).n, 0);
    EXPECT_TRUE(ojos(sin_tira, 1.0).empty());
    Image tira(20, 20, eng::WHITE);
    imagen("sprites/sin_fila", tira);
    const Json sin_fila = {{"tipo", "silueta"}, {"tira", "sin_fila"}, {"t0", -1}, {"relleno", {1, 1, 1}}};
    EXPECT_GT(luz(pintar(sin_fila, vista(1.0), Pasada::Silueta)).n, 0);
    EXPECT_TRUE(ojos(sin_fila, 1.0).empty());
}

}  // namespace
