// The room observer and hit crediting, in a real level made by the root node under "--piloto".
#include "ayuda_piloto.h"

#include "actores/jugador/jugador.h"

namespace {

using piloto_prueba::EnemigoQuieto;
using piloto_prueba::Escena;

class PilotoRegistro : public Escena {
protected:
    Nivel* abrir(std::vector<std::string> extra = {}) {
        con_nivel();
        std::vector<std::string> args{"--piloto", "--jornada=0"};
        args.insert(args.end(), extra.begin(), extra.end());
        arrancar(args);
        return nivel();
    }
    EnemigoQuieto* enemigo(int hp, eng::Vec2 pos = {400, 160}) {
        auto e = std::make_unique<EnemigoQuieto>();
        e->hp = hp;
        e->position = pos;
        return nivel()->capa_actores->add_child(std::move(e));
    }
};

TEST_F(PilotoRegistro, EntradaDeSalaConMetaPorNombreOIndice) {
    struct Caso {
        const char* hasta;
        int sala;  // entered by index, after the first
        bool termina;
    } casos[] = {{"--piloto_hasta=sala:1", 1, true},
                 {"--piloto_hasta=sala:segunda", 1, true},
                 {"--piloto_hasta=sala:llano", 1, true},  // the first room, at once
                 {"--piloto_hasta=sala:2", 1, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.hasta);
        TearDown();
        SetUp();
        abrir({c.hasta});
        cuadros(2);
        if (!piloto()->terminado) {
            nivel()->montar_sala(c.sala);
            G.sala = c.sala;
            cuadros(2);
        }
        EXPECT_EQ(piloto()->terminado, c.termina);
        EXPECT_EQ(arbol_->quit_requested(), c.termina);
        const auto salas = con_prefijo("PILOTO sala=");
        EXPECT_EQ(salas.front(), "PILOTO sala=llano");
    }
}

// Health read on the first tick of a room is where counting starts: a change that came with
// the room's entry is neither a hurt nor a heal.
TEST_F(PilotoRegistro, ElPrimerTicDeUnaSalaNoCuenta) {
    abrir();
    G.hp = 6;  // before the first tick
    cuadros(3);
    G.hp = 4;
    nivel()->montar_sala(1);
    G.sala = 1;
    cuadros(2);
    EXPECT_EQ(piloto()->heridas, 0);
    EXPECT_EQ(piloto()->curas, 0);
    G.hp = 3;
    cuadros(1);
    G.hp = 5;
    cuadros(1);
    EXPECT_EQ(piloto()->heridas, 1);
    EXPECT_EQ(piloto()->curas, 1);
    EXPECT_EQ(con_prefijo("PILOTO sala="), (std::vector<std::string>{"PILOTO sala=llano", "PILOTO sala=segunda"}));
    EXPECT_EQ(con_prefijo("PILOTO herida"), std::vector<std::string>{"PILOTO herida hp=3 de=?"});
}

// The blow that kills is a death, not a hurt; the death is told once however long he lies.
TEST_F(PilotoRegistro, ElGolpeQueMataCuentaComoMuerte) {
    Nivel* n = abrir();
    cuadros(3);
    Jugador* j = n->jugador.get();
    ASSERT_TRUE(j);
    ASSERT_TRUE(n->herir_jugador(j->caja(), 99, j->position.x - 20));
    ASSERT_TRUE(j->muerto);
    cuadros(30);
    EXPECT_EQ(piloto()->muertes, 1);
    EXPECT_EQ(piloto()->heridas, 0);
    EXPECT_EQ(con_prefijo("PILOTO muerte"), std::vector<std::string>{"PILOTO muerte n=1 sala=llano"});
    EXPECT_TRUE(con_prefijo("PILOTO herida").empty());
}

// Enemies are known by ids that are never reused: a new enemy made after another was freed is
// not that one losing health, however its memory was placed.
TEST_F(PilotoRegistro, UnEnemigoNuevoNoEsElQueSeFue) {
    abrir();
    cuadros(2);
    Piloto* p = piloto();
    EnemigoQuieto* a = enemigo(5);
    cuadros(1);
    const uint64_t id_a = a->id();
    p->_marcar_arma("machete");
    // Gone and replaced between two ticks, as a room's rebuild does.
    a->parent()->remove_child(a).reset();
    EnemigoQuieto* b = enemigo(2);
    EXPECT_NE(b->id(), id_a);
    cuadros(1);
    EXPECT_EQ(p->aciertos["machete"], 0);
    b->hp = 1;
    cuadros(1);
    EXPECT_EQ(p->aciertos["machete"], 1);
}

// One mark credits at most one hit, and only within 1.2 s of it; any loss of health counts,
// a death too.
TEST_F(PilotoRegistro, AciertosDeUnaMarca) {
    struct Caso {
        const char* nombre;
        int cuadros_tras_marca;  // frames between the mark and the losses
        bool dos_pierden;         // both enemies lose health in the same frame
        bool muere;               // the first one dies instead of losing health
        int aciertos;
    } casos[] = {
        {"a tiempo", 10, false, false, 1},
        {"dos a la vez: uno", 10, true, false, 1},
        {"una muerte cuenta", 10, false, true, 1},
        {"1.2 s después: nada", 74, false, false, 0},
        {"justo antes de 1.2 s", 70, false, false, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TearDown();
        SetUp();
        abrir();
        cuadros(2);
        Piloto* p = piloto();
        EnemigoQuieto* a = enemigo(4, {300, 160});
        EnemigoQuieto* b = enemigo(4, {500, 160});
        a->entrada = b->entrada = 100;  // still coming in: the player does not fight them (no marks of his own)
        cuadros(1);
        p->_marcar_arma("latigo");
        cuadros(c.cuadros_tras_marca - 1);
        if (c.muere) a->vivo_ = false;
        else a->hp = 2;
        if (c.dos_pierden) b->hp = 3;
        cuadros(1);
        b->hp = 1;  // a later loss under the same mark
        cuadros(1);
        EXPECT_EQ(p->aciertos["latigo"], c.aciertos);
    }
}

TEST_F(PilotoRegistro, ElUltimoCuadroDelComboSeCuentaUnaVez) {
    Nivel* n = abrir();
    cuadros(2);
    Jugador* j = n->jugador.get();
    j->_atq = "atq3";
    cuadros(5);
    j->_atq = "";
    cuadros(1);
    j->_atq = "atq3";
    cuadros(1);
    EXPECT_EQ(piloto()->combos, 2);
}

}  // namespace
