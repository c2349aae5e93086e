// The automatic player's driver: its switches, its target table and its end, the reading rule,
// menu taps and the presses of the play actions.
#include "ayuda_piloto.h"

namespace {

using piloto_prueba::Escena;

TEST(PilotoOrdenes, HastaEsElTextoEntreElPrimerIgualYElSiguiente) {
    struct Caso {
        std::vector<std::string> args;
        std::string hasta;
    } casos[] = {
        {{}, ""},
        {{"--piloto"}, ""},
        {{"--piloto_hasta="}, ""},
        {{"--piloto_hasta=jornada:2"}, "jornada:2"},
        {{"--piloto_hasta= sala:arena "}, "sala:arena"},
        {{"--piloto_hasta=sala:a=b"}, "sala:a"},
        {{"--piloto_hasta=jefe", "--piloto_hasta=reliquia"}, "reliquia"},
        {{"--piloto_hasta=jefe", "--piloto_hasta="}, ""},
        {{"--piloto_hastajefe"}, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(piloto::leer_hasta(c.args), c.hasta);
    }
}

TEST(PilotoOrdenes, MetasDeSalaYDeJornada) {
    EXPECT_TRUE(piloto::meta_sala("sala:2", "puente", 2));
    EXPECT_TRUE(piloto::meta_sala("sala:puente", "puente", 5));
    EXPECT_FALSE(piloto::meta_sala("sala:2", "puente", 3));
    EXPECT_FALSE(piloto::meta_sala("sala:02", "puente", 2));
    EXPECT_FALSE(piloto::meta_sala("puente", "puente", 2));
    EXPECT_FALSE(piloto::meta_sala("sala:", "puente", 2));
    EXPECT_TRUE(piloto::meta_jornada("jornada:3", 3));
    EXPECT_FALSE(piloto::meta_jornada("jornada:03", 3));
    EXPECT_FALSE(piloto::meta_jornada("jornada:3", 4));
    EXPECT_FALSE(piloto::meta_jornada("3", 3));
}

class PilotoMetas : public Escena {
protected:
    Piloto* suelto(const std::string& hasta) {
        auto p = std::make_unique<Piloto>();
        p->salida = [this](const std::string& l) { lineas_.push_back(l); };
        Piloto* raw = arbol_->root()->add_child(std::move(p));
        raw->hasta = hasta;
        return raw;
    }
};

// Each target against a sequence of announced screens (and the day each was announced in):
// the index of the announcement that ends the run, or -1 when none does.
TEST_F(PilotoMetas, LaTablaDeMetas) {
    struct Pantalla {
        const char* nombre;
        int jornada;
    };
    struct Caso {
        const char* hasta;
        std::vector<Pantalla> anuncios;
        int termina;
    } casos[] = {
        {"", {{"titulo", 1}, {"nivel", 1}, {"verso", 1}, {"creditos", 10}, {"titulo", 10}}, 4},
        {"", {{"titulo", 1}, {"final", 10}, {"titulo", 10}}, -1},
        {"ficha_cerrada", {{"verso", 3}, {"leyenda", 3}, {"leyenda", 3}, {"tarjeta", 4}}, 3},
        {"ficha_cerrada", {{"verso", 3}, {"leyenda", 3}, {"nivel", 4}}, 2},
        {"jornada:2", {{"tarjeta", 1}, {"nivel", 1}, {"verso", 1}, {"tarjeta", 2}}, 3},
        {"jornada:02", {{"tarjeta", 1}, {"tarjeta", 2}, {"tarjeta", 3}}, -1},
        {"fin_jornada", {{"tarjeta", 1}, {"nivel", 1}, {"verso", 1}}, 2},
        {"nivel", {{"titulo", 1}, {"nivel", 1}, {"nivel", 1}}, -1},
        {"prologo", {{"apertura", 1}, {"titulo", 1}, {"prologo", 1}}, 2},
        {"creditos", {{"final", 10}, {"creditos", 10}}, 1},
        {"gameover", {{"nivel", 2}, {"gameover", 2}}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("hasta=") + c.hasta);
        TearDown();
        SetUp();
        Piloto* p = suelto(c.hasta);
        int termina = -1;
        for (size_t i = 0; i < c.anuncios.size() && termina < 0; ++i) {
            G.jornada = c.anuncios[i].jornada;
            p->_al_cambiar_pantalla(c.anuncios[i].nombre);
            if (p->terminado) termina = static_cast<int>(i);
        }
        EXPECT_EQ(termina, c.termina);
        EXPECT_EQ(arbol_->quit_requested(), c.termina >= 0);
        if (c.termina >= 0) {
            EXPECT_EQ(arbol_->exit_code(), 0);
        }
    }
}

TEST_F(PilotoMetas, LosHitosDeUnaJornadaYLasTresLineasDelFinal) {
    Piloto* p = suelto("jornada:2");
    p->t = 12.34;
    for (auto [nombre, j] : {std::pair{"verso", 1}, {"leyenda", 1}, {"tarjeta", 2}}) {
        G.jornada = j;
        p->_al_cambiar_pantalla(nombre);
    }
    p->_al_cambiar_pantalla("titulo");  // after the end: nothing more
    EXPECT_EQ(lineas_, (std::vector<std::string>{
                           "PILOTO arranca hasta=creditos",  // printed on entering, before the test set it
                           "PILOTO relato=verso j=1 t=12.3",
                           "PILOTO fin_jornada t=12.3",
                           "PILOTO relato=leyenda j=1 t=12.3",
                           "PILOTO ficha_cerrada t=12.3",
                           "PILOTO relato=tarjeta j=2 t=12.3",
                           "PILOTO armas machete=0/0 latigo=0/0 china=0/0 bendita=0 quite=0 salto=0 copla=0 "
                           "combos=0 jalon=0 doble=0 brinco=0",
                           "PILOTO resumen muertes=0 heridas=0 curas=0",
                           "PILOTO_OK t=12.3",
                       }));
}

TEST_F(PilotoMetas, ElResumenCuentaAciertosSobreUsos) {
    Piloto* p = suelto("");
    p->usos = {{"machete", 9}, {"latigo", 4}, {"china", 8}, {"bendita", 2}, {"quite", 3}, {"salto", 20},
               {"copla", 1}, {"jalon", 5}, {"doble", 6}, {"brinco", 7}};
    p->aciertos = {{"machete", 7}, {"latigo", 2}, {"china", 1}};
    p->combos = 2;
    p->muertes = 1;
    p->heridas = 4;
    p->curas = 3;
    EXPECT_EQ(p->linea_armas(),
              "PILOTO armas machete=7/9 latigo=2/4 china=1/8 bendita=2 quite=3 salto=20 copla=1 combos=2 jalon=5 "
              "doble=6 brinco=7");
    EXPECT_EQ(p->linea_resumen(), "PILOTO resumen muertes=1 heridas=4 curas=3");
}

// The reading rule: the larger of the minimum and characters / 15 s, once the voice has been
// silent 0.5 s, or after 30 s whatever the voice does.
TEST_F(PilotoMetas, LaReglaDeLectura) {
    struct Caso {
        const char* nombre;
        double caracteres, minimo, silencio;
        double leida;  // seconds on the line at which it first counts as read
    } casos[] = {
        {"30 letras", 30, 1.0, 1.0, 2.0},
        {"mínimo", 6, 1.0, 1.0, 1.0},
        {"mínimo propio", 6, 2.5, 1.0, 2.5},
        {"voz que no calla", 30, 1.0, 0.0, 30.0 + 1.0 / 60},
        {"voz callada hace poco", 6, 1.0, 0.4, 30.0 + 1.0 / 60},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TearDown();
        SetUp();
        Piloto* p = suelto("");
        p->_silencio = c.silencio;
        p->_leido("clave", c.caracteres, c.minimo);
        double leida = -1;
        for (int i = 1; i <= 40 * 60 && leida < 0; ++i) {
            p->_linea_t += 1.0 / 60;
            if (p->_leido("clave", c.caracteres, c.minimo)) leida = p->_linea_t;
        }
        EXPECT_NEAR(leida, c.leida, 0.5 / 60);
        // Another key is another line: its clock starts again.
        p->_leido("otra", c.caracteres, c.minimo);
        EXPECT_EQ(p->_linea_t, 0.0);
    }
}

// A menu tap lasts one frame; a second tap of the same action in that frame does nothing and
// does not restart the wait.
TEST_F(PilotoMetas, UnToqueDeMenuDuraUnCuadro) {
    Piloto* p = suelto("");
    eng::Input& in = eng::Input::get();
    arbol_->begin_frame();
    p->paso_cuadro(1.0 / 60);  // the frame pass: taps come after its release of the last ones
    p->_ui("ok");
    EXPECT_TRUE(in.is_action_just_pressed("ok"));
    EXPECT_DOUBLE_EQ(p->_ui_espera, Piloto::ESPERA_TOQUE);
    p->_ui_espera = 0.1;
    p->_ui("ok");
    EXPECT_DOUBLE_EQ(p->_ui_espera, 0.1);
    p->_ui("no_existe");  // not in the input map: never pressed
    EXPECT_EQ(p->_ui_pulsadas, std::vector<std::string>{"ok"});
    arbol_->end_frame();
    EXPECT_TRUE(in.is_action_pressed("ok"));
    cuadros(1);  // the next frame pass lets it go first thing
    EXPECT_FALSE(in.is_action_pressed("ok"));
    EXPECT_TRUE(p->_ui_pulsadas.empty());
}

// The wanted set is pressed and released action by action, in the order of ACCIONES; an
// action stays held while it stays wanted, so a fresh press needs a step without it.
TEST_F(PilotoMetas, LasAccionesDeseadasSeSostienenYSeSueltan) {
    Piloto* p = suelto("");
    eng::Input& in = eng::Input::get();
    piloto::Deseo d;
    d.poner("salto");
    d.poner("der");
    d.poner("salto");
    EXPECT_EQ(d.lista(), (std::vector<std::string>{"salto", "der"}));
    p->_aplicar(d);
    EXPECT_TRUE(in.is_action_pressed("salto") && in.is_action_pressed("der"));
    EXPECT_FALSE(p->_puede_tocar("salto"));
    EXPECT_TRUE(p->_puede_tocar("izq"));
    d.quitar("salto");
    p->_aplicar(d);
    EXPECT_FALSE(in.is_action_pressed("salto"));
    EXPECT_TRUE(p->_puede_tocar("salto"));
    EXPECT_TRUE(in.is_action_pressed("der"));
    // The end lets go of everything.
    p->_terminar();
    EXPECT_FALSE(in.is_action_pressed("der"));
}

// The player's clock adds up the physics steps, paused or not.
TEST_F(PilotoMetas, ElRelojCorreEnPausa) {
    Piloto* p = suelto("");
    cuadros(2);
    arbol_->set_paused(true);
    cuadros(3);
    EXPECT_NEAR(p->t, 5.0 / 60, 1e-9);
}

}  // namespace
