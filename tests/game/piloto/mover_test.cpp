// The mover's choices in small rooms, with the whole player running in a real level: what it
// presses in front of a low wall, a breakable block, spikes under a low roof, spikes too long
// to dash with a ring above, a fall that only a double jump saves, and a moving platform that
// is not yet near the far ledge.
#include "ayuda_piloto.h"

#include "actores/jugador/jugador.h"
#include "actores/objetos/objetos.h"

namespace {

using piloto_prueba::Escena;

class PilotoMover : public Escena {
protected:
    std::string raiz() const override { return piloto_prueba::FIX_MODELO; }

    // Each physics step's wanted actions and the hero's feet after it.
    struct Paso {
        std::vector<std::string> teclas;
        eng::Vec2 pies;
        bool suelo;
    };
    std::vector<Paso> pasos_;

    Jugador* abrir(int sala, std::vector<std::string> extra = {}) {
        con_nivel();
        componentes::registrar(comp::OBJETOS, [] { return std::make_unique<Objetos>(); });
        std::vector<std::string> args{"--piloto", "--jornada=0", "--sala=" + std::to_string(sala), "--piloto_hasta=nada"};
        args.insert(args.end(), extra.begin(), extra.end());
        arrancar(args);
        return nivel()->jugador.get();
    }
    // Steps while the room stays the one it was when the run began.
    void correr(int n) {
        if (sala_.empty()) sala_ = nivel()->_sala.nombre;
        for (int i = 0; i < n; ++i) {
            cuadros(1);
            if (!nivel() || nivel()->_sala.nombre != sala_) return;
            const Jugador* j = nivel()->jugador.get();
            pasos_.push_back({piloto()->deseadas, j->position, j->en_suelo()});
        }
    }
    // The run went on to the next room of the day.
    bool salio() const { return nivel() && nivel()->_sala.nombre != sala_; }
    std::string sala_;
    static bool tiene(const Paso& p, const char* a) { return std::find(p.teclas.begin(), p.teclas.end(), a) != p.teclas.end(); }
    // The first step wanting this action, or -1.
    int primero(const char* a) const {
        for (size_t i = 0; i < pasos_.size(); ++i)
            if (tiene(pasos_[i], a)) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(PilotoMover, UnMuroDeUnaFilaSeSaltaConLaDireccion) {
    abrir(10);
    correr(300);
    const int s = primero("salto");
    ASSERT_GE(s, 0);
    EXPECT_TRUE(tiene(pasos_[s], "der"));
    EXPECT_LT(pasos_[s].pies.x, 320 - 7);
    EXPECT_TRUE(salio());
}

// The block is struck (by the whip from afar, as candles are, or by the machete once he is
// against it), never jumped.
TEST_F(PilotoMover, UnBloqueSeRompeEnVezDeSaltarlo) {
    abrir(11);
    correr(400);
    EXPECT_LT(primero("salto"), 0);
    EXPECT_GE(piloto()->usos["machete"] + piloto()->usos["latigo"], 2);  // the block takes two hits
    EXPECT_TRUE(salio());
}

// Against the block, the mover's own rule: the machete, toward it. (The player stands idle
// under "--piloto_morir" and immortal, so only this call presses anything.)
TEST_F(PilotoMover, ContraElBloqueElMachete) {
    Jugador* j = abrir(11, {"--piloto_morir", "--inmortal"});
    cuadros(2);
    j->position = {320 - 7, 96};
    j->velocity = {};
    cuadros(2);
    piloto::Deseo d;
    piloto()->_mover(nivel(), j, 1, d);
    EXPECT_EQ(d.lista(), (std::vector<std::string>{"ataque", "der"}));
    EXPECT_EQ(piloto()->usos["machete"], 1);
}

TEST_F(PilotoMover, EspinasBajoTechoSePasanConElQuite) {
    abrir(12);  // mortal: the dash's own guard must keep him whole
    correr(300);
    const int q = primero("quite");
    ASSERT_GE(q, 0);
    EXPECT_TRUE(tiene(pasos_[q], "der"));
    EXPECT_EQ(piloto()->usos["quite"], 1);
    EXPECT_EQ(piloto()->heridas, 0);
    EXPECT_TRUE(salio());
    EXPECT_FALSE(con_prefijo("PILOTO quite_espinas x=").empty());
}

TEST_F(PilotoMover, EspinasDemasiadoLargasParaElQuiteSeCruzanPorLaArgolla) {
    abrir(13, {"--inmortal"});
    correr(400);
    EXPECT_LT(primero("quite"), 0);
    ASSERT_GE(primero("latigo"), 0);
    const auto jalones = con_prefijo("PILOTO jalon ");
    ASSERT_FALSE(jalones.empty());
    EXPECT_EQ(jalones.front(), "PILOTO jalon x=432 y=80 por=cruce");
    EXPECT_TRUE(salio());
}

// Falling in a gap below the ledges, where no direction lands: with the double jump he jumps
// again toward the first direction whose jump lands (his wish, to the right).
TEST_F(PilotoMover, UnaCaidaSinSueloPideElDobleSalto) {
    Jugador* j = abrir(14, {"--piloto_morir", "--inmortal", "--todo"});
    cuadros(3);
    j->position = {360, 140};
    j->velocity = {};
    cuadros(8);  // past the grace of the floor he left: plainly falling
    ASSERT_FALSE(j->en_suelo());
    ASSERT_GT(j->position.y, 128);
    piloto::Deseo d;
    piloto()->_mover(nivel(), j, 1, d);
    EXPECT_TRUE(d.tiene("salto"));
    EXPECT_TRUE(d.tiene("der"));
    EXPECT_EQ(piloto()->usos["doble"], 1);
    // The same keys, held (the idle player lets alone what it did not press): he lands on the
    // far ledge.
    eng::Input::get().action_press("salto");
    eng::Input::get().action_press("der");
    for (int i = 0; i < 90 && !(j->en_suelo() && j->velocity.y == 0 && i > 2); ++i) cuadros(1);
    EXPECT_GE(j->position.x, 416 - 7);
    EXPECT_FLOAT_EQ(j->position.y, 128);
}

// On a moving platform that is not yet near the far ledge he presses nothing and waits (the
// stall clock at a quarter of its rate); once a jump lands on the ledge he jumps off.
TEST_F(PilotoMover, EnUnaPlataformaLejosDelBordeEspera) {
    Jugador* j = abrir(15, {"--inmortal"});
    cuadros(1);
    j->position = {560, 96};
    j->velocity = {};
    correr(3);
    EXPECT_TRUE(pasos_.back().teclas.empty());
    EXPECT_TRUE(piloto()->_esperando);
    const double antes = piloto()->_sin_avance;
    correr(60);
    const int s = primero("salto");
    if (s < 0 || s > 3 + 60) {
        EXPECT_NEAR(piloto()->_sin_avance - antes, 60.0 / 60 / 4, 1e-6);
    }
    correr(400);
    const int salto = primero("salto");
    ASSERT_GE(salto, 0);
    EXPECT_TRUE(tiene(pasos_[salto], "der"));
    size_t k = static_cast<size_t>(salto) + 1;
    while (k < pasos_.size() && !pasos_[k].suelo) ++k;
    ASSERT_LT(k, pasos_.size());
    EXPECT_GE(pasos_[k].pies.x, 704 - 7);
    EXPECT_FLOAT_EQ(pasos_[k].pies.y, 128);
}

TEST_F(PilotoMover, DosJalonesConMenosDeDosDecimasEntreEllos) {
    Jugador* j = abrir(8, {"--inmortal"});
    cuadros(2);
    Piloto* p = piloto();
    const eng::Vec2 argolla{272, 80};
    piloto::Deseo d;
    EXPECT_TRUE(p->_pulsar_jalon(j, argolla, "cruce", d));
    EXPECT_TRUE(d.tiene("latigo") && d.tiene("der") && d.tiene("arriba"));
    p->t += 0.19;
    piloto::Deseo d2;
    EXPECT_FALSE(p->_pulsar_jalon(j, argolla, "cruce", d2));
    EXPECT_TRUE(d2.vacio());
    p->t += 0.02;
    EXPECT_TRUE(p->_pulsar_jalon(j, argolla, "cruce", d2));
}

// Under "--piloto_sin_jalon_jefe", in a boss fight no ring may be pulled, yet a ring in reach
// still makes a whip stroke a pull: the stroke near it is pressed as the non-pulling one
// ("abajo" with the whip, no direction), not as a plain lash toward the target.
TEST_F(PilotoMover, SinJalonesEnElJefeElLatigoCercaDeUnaArgollaNoJala) {
    Jugador* j = abrir(8, {"--inmortal", "--piloto_sin_jalon_jefe"});
    cuadros(2);
    ASSERT_TRUE(j->en_suelo());
    Piloto* p = piloto();
    p->_en_jefe = true;
    EXPECT_TRUE(p->_argollas_libres(j).empty());
    EXPECT_TRUE(p->_hay_argolla(j));
    piloto::Deseo d;
    ASSERT_TRUE(p->_latigazo(j, j->dir, false, d));
    EXPECT_EQ(d.lista(), (std::vector<std::string>{"abajo", "latigo"}));
}

}  // namespace
