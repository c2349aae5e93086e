// The overlay's dialogue box and narrator box, stepped frame by frame at 1/60 s.
#include "hud_prueba.h"

namespace {

using hud_prueba::EscenaHud;
using hud_prueba::J;
using Dlg = Hud::Dlg;

// 36 characters without punctuation, so the typewriter never pauses.
const std::string LINEA_36 = "uno dos tres cuatro cinco seis siete";

class DialogoHud : public EscenaHud {};

TEST_F(DialogoHud, UnaPulsacionCompletaLaLineaLaSiguientePasaYLasDelBloqueoSePierden) {
    abrir();
    int cierres = 0, cerrado_id = 0;
    hud_->dialogo(J(R"([{"quien": "Evaristeo", "texto": "Hola compadre, qué haces por aquí"}, "Segunda"])"),
                  [&] { ++cierres; });
    hud_->dialogo_cerrado.connect([&](int id) { cerrado_id = id; });
    cuadros(1);
    ASSERT_EQ(hud_->dlg_estado(), Dlg::ABIERTO);
    EXPECT_EQ(hud_->_dlg_i, 0);
    EXPECT_TRUE(hud_->hay_dialogo());

    // Frames 2 and 3 lie inside the 0.3 s lock: the press is lost.
    pulsar("ok");
    EXPECT_EQ(hud_->_dlg_i, 0);
    EXPECT_FALSE(hud_->maquina_dialogo().completa());
    // The lock is spent after frame 19 (0.3 s after the opening frame).
    cuadros(15);
    pulsar("ok");
    EXPECT_TRUE(hud_->maquina_dialogo().completa());
    EXPECT_EQ(hud_->_dlg_i, 0);
    pulsar("ok");
    EXPECT_EQ(hud_->_dlg_i, 1);
    EXPECT_EQ(hud_->maquina_dialogo().lineas, std::vector<std::string>{"Segunda"});

    pulsar("ok");  // completes "Segunda"
    pulsar("ok");  // past the last line: the block closes 2 frames later
    EXPECT_EQ(hud_->dlg_estado(), Dlg::SALIENDO);
    EXPECT_EQ(cierres, 0);
    cuadros(1);
    EXPECT_EQ(hud_->dlg_estado(), Dlg::CERRADO);
    EXPECT_EQ(cierres, 1);
    EXPECT_EQ(cerrado_id, 1);
    EXPECT_FALSE(hud_->hay_dialogo());
    EXPECT_TRUE(hud_->_dlg_bloque.empty());
}

TEST_F(DialogoHud, ElBloqueoEsDeTresDecimas) {
    abrir();
    hud_->dialogo(eng::Json::array({"Una linea que tarda en escribirse entera"}), {});
    cuadros(1);  // opens
    cuadros(16);
    // A press on frame 18 still falls inside the lock...
    pulsar("ok");
    EXPECT_FALSE(hud_->maquina_dialogo().completa());
    // ...one on frame 20 is taken.
    pulsar("ok");
    EXPECT_TRUE(hud_->maquina_dialogo().completa());
}

TEST_F(DialogoHud, LoQueElJugadorDelPilotoLee) {
    abrir();
    hud_->dialogo(J(R"([{"quien": "El Jinete", "texto": "¿Quién anda?", "voz": "v1"}, "", 7, {"quien": "Nadie"},
                      "Fin"])"),
                  {});
    EXPECT_EQ(hud_->_dlg_i, -1);
    EXPECT_TRUE(hud_->hay_dialogo());  // queued counts
    cuadros(1);
    const eng::Json& b = hud_->_dlg_bloque;
    EXPECT_EQ(b["id"], 1);
    ASSERT_EQ(b["lineas"].size(), 2u);  // the empty text, the number and the record without text go
    EXPECT_EQ(b["lineas"][0]["texto"], "¿Quién anda?");
    EXPECT_EQ(b["lineas"][0]["quien"], "El Jinete");
    EXPECT_EQ(b["lineas"][1]["texto"], "Fin");
    EXPECT_EQ(b["lineas"][1]["quien"], "");
    EXPECT_EQ(hud_->_dlg_i, 0);
}

// Voiced lines: the text is spread over 0.9 of the clip (12 characters a second at the least),
// and the line moves on by itself 0.4 s after the clip.
struct CasoVoz {
    const char* nombre;
    std::string texto;
    double clip;
    double vel;
    int cuadros_hasta_pasar;  // from the opening frame; -1: it waits for the player
};

class VozHud : public EscenaHud, public ::testing::WithParamInterface<CasoVoz> {};

TEST_P(VozHud, VelocidadYPasoSolo) {
    const CasoVoz& c = GetParam();
    abrir();
    if (c.clip > 0) snd_.largos["voz"] = c.clip;
    hud_->dialogo(eng::Json::array({eng::Json{{"quien", "Jinete"}, {"texto", c.texto}, {"voz", "voz"}}, "Otra"}), {});
    cuadros(1);
    EXPECT_EQ(snd_.voces, std::vector<std::string>{"voz"});
    EXPECT_NEAR(hud_->maquina_dialogo().vel, c.vel, 1e-9);
    EXPECT_NEAR(hud_->_dlg_voz_t, c.clip > 0 ? c.clip + 0.4 : 0.0, 1e-9);
    EXPECT_EQ(hasta([&] { return hud_->_dlg_i == 1; }, 400), c.cuadros_hasta_pasar);
}

INSTANTIATE_TEST_SUITE_P(Casos, VozHud,
                         ::testing::Values(CasoVoz{"larga", LINEA_36, 2.0, 20.0, 144},
                                           CasoVoz{"corta", "nueve sol", 2.0, 12.0, 144},
                                           CasoVoz{"sin_clip", LINEA_36, 0.0, 46.0, -1}),
                         [](const auto& i) { return std::string(i.param.nombre); });

TEST_F(DialogoHud, UnaPulsacionConElTextoCompletoCallaLaVozYPasa) {
    abrir();
    snd_.largos["v"] = 2.0;
    hud_->dialogo(eng::Json::array({eng::Json{{"quien", "Jinete"}, {"texto", LINEA_36}, {"voz", "v"}}, "Otra"}), {});
    cuadros(20);
    pulsar("ok");
    EXPECT_TRUE(hud_->maquina_dialogo().completa());
    EXPECT_EQ(snd_.callar, 0);
    pulsar("ok");
    EXPECT_EQ(snd_.callar, 1);
    EXPECT_EQ(hud_->_dlg_i, 1);
    EXPECT_EQ(hud_->_dlg_voz_t, 0.0);
}

TEST_F(DialogoHud, UnToqueValeComoOk) {
    abrir();
    hud_->dialogo(eng::Json::array({LINEA_36, "Segunda"}), {});
    cuadros(25);
    tocar({320, 300});
    EXPECT_TRUE(hud_->maquina_dialogo().completa());
    tocar({320, 300});
    EXPECT_EQ(hud_->_dlg_i, 1);
}

TEST_F(DialogoHud, UnBloqueSinLineasAbreYCierraEnDosCuadros) {
    abrir();
    int cb = 0;
    std::vector<int> cerrados;
    hud_->dialogo_cerrado.connect([&](int id) { cerrados.push_back(id); });
    hud_->dialogo(J(R"(["", {"quien": "x"}, 3])"), [&] { ++cb; });
    cuadros(1);
    EXPECT_EQ(hud_->dlg_estado(), Dlg::SALIENDO);
    cuadros(1);
    EXPECT_EQ(cb, 0);
    cuadros(1);
    EXPECT_EQ(cb, 1);
    EXPECT_EQ(cerrados, std::vector<int>{1});
    EXPECT_FALSE(hud_->hay_dialogo());
}

TEST_F(DialogoHud, DosBloquesSeguidosNoApaganLaCaja) {
    abrir();
    hud_->dialogo(eng::Json::array({"A"}), {});
    hud_->dialogo(eng::Json::array({"B"}), {});
    cuadros(25);
    const eng::Node2D* caja = hud_->lienzo("dialogo");
    EXPECT_FLOAT_EQ(caja->modulate.a, 1.0f);
    pulsar("ok");  // "A" is done: its block closes two frames later and "B" opens on the next
    float minimo = 1;
    for (int i = 0; i < 5; ++i) {
        cuadros(1);
        minimo = std::min(minimo, caja->modulate.a);
    }
    EXPECT_FLOAT_EQ(minimo, 1.0f);
    EXPECT_EQ(hud_->_dlg_bloque["id"], 2);
}

TEST_F(DialogoHud, UnaLineaCortaTieneCajaDeDosFilas) {
    abrir();
    hud_->dialogo(eng::Json::array({"Corta"}), {});
    cuadros(1);
    EXPECT_EQ(hud_->lineas_caja(), 2);
    // 640 wide with the desktop margins of 6: 632 x 72, its bottom 4 above the bottom margin.
    const eng::Rect2 caja = hud_->caja_dialogo();
    EXPECT_EQ(caja, eng::Rect2(4, 280, 632, 72));
}

TEST_F(DialogoHud, EnModoAutomaticoCadaLineaSaleEnteraYPasaTrasDosDecimas) {
    G.debug.auto_ = true;
    abrir();
    snd_.largos["v"] = 2.0;
    hud_->dialogo(eng::Json::array({eng::Json{{"quien", "J"}, {"texto", LINEA_36}, {"voz", "v"}}, "Otra"}), {});
    cuadros(1);
    EXPECT_TRUE(hud_->maquina_dialogo().completa());
    EXPECT_TRUE(snd_.voces.empty());
    EXPECT_EQ(hasta([&] { return hud_->_dlg_i == 1; }), 14);  // 0.22 s after the opening frame
}

// ------------------------------------------------------------------ narration

class NarracionHud : public EscenaHud {};

const std::string TEXTO_28 = "El llano no tiene bordes hoy";

TEST_F(NarracionHud, DuracionSinVozConVozYEnModoAutomatico) {
    struct Caso {
        bool auto_;
        std::string voz;
        double clip;
        double dur;
    };
    for (const Caso& c : {Caso{false, "", 0, 3.5}, Caso{true, "", 0, 0.875}, Caso{false, "r1", 2.0, 2.4},
                          Caso{true, "r1", 2.0, 0.6}, Caso{false, "falta", 0, 3.5}}) {
        TearDown();
        SetUp();
        G.debug.auto_ = c.auto_;
        abrir();
        if (c.clip > 0) snd_.largos[c.voz] = c.clip;
        hud_->narrar(TEXTO_28, c.voz);
        EXPECT_NEAR(hud_->narracion_dur(), c.dur, 1e-9) << c.auto_ << " " << c.voz;
        // The voice plays in auto mode too.
        EXPECT_EQ(snd_.voces.size(), c.voz.empty() ? 0u : 1u);
    }
}

TEST_F(NarracionHud, SinVozTerminaATresSegundosYMedio) {
    abrir();
    hud_->narrar(TEXTO_28);
    EXPECT_TRUE(hud_->narrando());
    EXPECT_EQ(hasta([&] { return !hud_->narrando(); }), 210);
}

TEST_F(NarracionHud, UnaDuracionDadaNoTocaVoz) {
    abrir();
    snd_.largos["r1"] = 5;
    hud_->narrar(TEXTO_28, "r1", 1.0);
    EXPECT_NEAR(hud_->narracion_dur(), 1.0, 1e-9);
    EXPECT_TRUE(snd_.voces.empty());
}

// Narrations fired together are all shown, first in first out: none is lost while the level
// counts it as heard.
TEST_F(NarracionHud, TresEnUnMismoCuadroSeMuestranLasTresEnOrden) {
    abrir();
    hud_->narrar("uno", "", 0.5);
    hud_->narrar("dos", "", 0.5);
    hud_->narrar("tres", "", 0.5);
    hud_->narrar("");  // ignored
    EXPECT_EQ(hud_->narraciones_en_espera(), 2u);
    std::vector<std::string> vistas{hud_->narracion().texto};
    for (int i = 0; i < 200 && hud_->narrando(); ++i) {
        cuadros(1);
        if (hud_->narrando() && hud_->narracion().texto != vistas.back()) vistas.push_back(hud_->narracion().texto);
    }
    EXPECT_EQ(vistas, (std::vector<std::string>{"uno", "dos", "tres"}));
}

TEST_F(NarracionHud, UnTextoDeCuatroFilasSeEscribeEnPequeno) {
    abrir();
    hud_->narrar(TEXTO_28);
    EXPECT_EQ(hud_->narracion_tam(), 22);
    std::string largo;
    for (int i = 0; i < 8; ++i) largo += "Por la sabana sin luna galopa un jinete sin cabeza. ";
    TearDown();
    SetUp();
    abrir();
    hud_->narrar(largo);
    EXPECT_EQ(hud_->narracion_tam(), 11);
    EXPECT_GT(hud_->maquina_narracion().lineas.size(), 3u);
}

TEST_F(NarracionHud, ElTextoSeRevelaEnSieteDecimasDeLaDuracion) {
    abrir();
    hud_->narrar(TEXTO_28);  // 3.5 s: 28 / 2.45 characters a second, above the least of 14
    EXPECT_NEAR(hud_->maquina_narracion().vel, 14.0, 1e-9);
    TearDown();
    SetUp();
    abrir();
    snd_.largos["r"] = 1.6;  // 2.0 s: 28 / 1.4 = 20 a second
    hud_->narrar(TEXTO_28, "r");
    EXPECT_NEAR(hud_->maquina_narracion().vel, 20.0, 1e-9);
    EXPECT_FALSE(hud_->maquina_narracion().sonido);
}

TEST_F(NarracionHud, NoAvanzaEnPausaYSeOcultaConUnDialogo) {
    abrir();
    hud_->narrar(TEXTO_28);
    cuadros(30);
    EXPECT_TRUE(hud_->lienzo("narrar")->visible);
    arbol_->set_paused(true);
    const double t = hud_->narracion_t();
    cuadros(60);
    EXPECT_DOUBLE_EQ(hud_->narracion_t(), t);
    arbol_->set_paused(false);
    hud_->dialogo(eng::Json::array({"Habla alguien"}), {});
    cuadros(30);
    // Runs its time unseen.
    EXPECT_GT(hud_->narracion_t(), t);
    EXPECT_FALSE(hud_->lienzo("narrar")->visible);
}

}  // namespace
