// The dash, the song attack, damage and its refusals, knock-back and stun, the fall into the
// void with the safe ground, and death handed to the level.
#include <functional>

#include "game/actores/jugador/escena_jugador.h"

using jug_prueba::Escena;

// The press in tocar is step 1, so the loop covers steps 2 to 12 and the dash ends at 12 / 60 =
// 0.2 s. The hit is tried before each step, which checks the protection through the whole dash and
// not just at its ends.
TEST(JugadorQuite, DashIsUntouchableThenRecharges) {
    Escena e("llano");
    ASSERT_TRUE(e.asentar());
    e.tocar("quite");
    EXPECT_EQ(e.j->modo, Modo::quite);
    EXPECT_FLOAT_EQ(e.j->velocity.x, static_cast<float>(Jugador::QUITE_VEL));
    EXPECT_EQ(e.nivel->armas.back(), (std::pair<std::string, bool>{"quite", true}));
    for (int paso = 2; paso <= 12; ++paso) {
        EXPECT_FALSE(e.j->herir(2, 0)) << paso;
        e.paso();
    }
    // 0.2 s in: the dash is over, 150 px/s along the facing, still 0.2 s untouchable.
    EXPECT_EQ(e.j->modo, Modo::normal);
    EXPECT_FLOAT_EQ(e.j->velocity.x, static_cast<float>(Jugador::VEL));
    e.tocar("quite");  // refused by the recharge, and its press runs out
    EXPECT_EQ(e.j->modo, Modo::normal);
    // Steps 14 to 23. At 23 / 60 = 0.383 s he is still inside the 0.4 s counted from the press,
    // and step 24 reaches it exactly.
    e.paso(10);
    EXPECT_FALSE(e.j->herir(2, 0));  // step 23
    e.paso();
    EXPECT_TRUE(e.j->herir(2, 0));  // step 24: the exit invulnerability is over
}

TEST(JugadorQuite, APressInTheLastPartOfTheRechargeDashesWhenItEnds) {
    // The recharge ends 0.55 s (33 steps) after the dash; a press made in its last 0.2 s waits.
    Escena f("llano");
    ASSERT_TRUE(f.asentar());
    f.tocar("quite");
    // Step 12 ends the dash, so the recharge runs out at step 12 + 33 = 45.
    f.paso(11);
    ASSERT_EQ(f.j->modo, Modo::normal);
    f.paso(27);  // step 39
    // Five steps before the recharge ends, within the 12 steps (0.2 s) that a press is kept. tocar
    // releases the button at once, so the dash at step 45 comes from the remembered press, not
    // from a held button.
    f.tocar("quite");  // step 40
    f.paso(4);
    EXPECT_EQ(f.j->modo, Modo::normal);  // step 44
    f.paso();
    EXPECT_EQ(f.j->modo, Modo::quite);  // step 45
}

TEST(JugadorQuite, AirDashKeepsItsHeightOncePerAirtimeAndAGroundDashFalls) {
    {
        Escena e("llano", eng::Vec2{304, -200});
        e.paso(3);
        e.tocar("quite");
        // Read after the first dash step, so the 11 steps below complete the 12-step dash. Gravity
        // acting in one of them would change y.
        const float y = e.j->position.y;
        for (int i = 0; i < 11; ++i) {
            e.paso();
            EXPECT_FLOAT_EQ(e.j->position.y, y);
        }
        e.paso(40);  // recharge over, still falling
        ASSERT_FALSE(e.j->en_suelo());
        // With the 33-step recharge over and no landing in between, the refusal has to come from
        // the dash already spent in this airtime.
        e.tocar("quite");
        EXPECT_EQ(e.j->modo, Modo::normal);
    }
    {
        Escena e("cornisa", eng::Vec2{150, 160});
        ASSERT_TRUE(e.asentar());
        // Begun on the ground, this dash does not hold its height: y grows downwards, so ending
        // above 160 means he dropped once past the ledge.
        e.tocar("quite");
        e.paso(11);
        EXPECT_GT(e.j->position.y, 160.0f);
    }
}

TEST(JugadorQuite, SongNeedsAFullMeterAndHangsInTheAir) {
    Escena e("llano", eng::Vec2{304, 100});
    // Set after the scene is built, because the Escena constructor resets G.
    G.superadas = 5;
    G.copla = 99.9;
    e.tocar("copla");
    EXPECT_EQ(e.j->modo, Modo::normal);
    G.copla = 100;
    e.paso();  // the first press was spent: nothing waits
    EXPECT_EQ(e.j->modo, Modo::normal);
    e.j->reiniciar({304, 100});
    e.tocar("copla");
    ASSERT_EQ(e.j->modo, Modo::copla);
    // The meter is emptied on the first step of the song, 16 steps before the level is told to
    // release it.
    EXPECT_EQ(G.copla, 0.0);
    const eng::Vec2 donde = e.j->position;
    e.paso(15);  // step 16: 0.267 s
    EXPECT_EQ(e.nivel->coplas, 0);
    e.paso();  // step 17: 0.283 s
    EXPECT_EQ(e.nivel->coplas, 1);
    EXPECT_EQ(e.oidos_de("verse"), 1);
    e.paso(36);  // step 53
    EXPECT_EQ(e.j->modo, Modo::copla);
    // An exact comparison after 53 steps: gravity must not act even once while the song lasts.
    EXPECT_EQ(e.j->position, donde);
    e.paso();  // step 54: 0.9 s
    EXPECT_EQ(e.j->modo, Modo::normal);
    e.paso(3);
    EXPECT_GT(e.j->position.y, donde.y);
}

TEST(JugadorDano, RefusalsTakeNothingAndShowNothing) {
    struct Caso {
        const char* por;
        std::function<void(Escena&)> preparar;
    } casos[] = {
        {"bloqueado", [](Escena& e) { e.j->bloqueado = true; }},
        {"caminando", [](Escena& e) { e.j->caminar_solo(500); }},
        {"quite", [](Escena& e) { e.tocar("quite"); }},
        {"copla",
         [](Escena& e) {
             G.superadas = 5;
             G.copla = 100;
             e.tocar("copla");
         }},
        {"invulnerable",
         [](Escena& e) {
             // The 30 steps (0.5 s) outlast the 0.28 s stun but not the 1.1 s invulnerability, so
             // the latter alone is left to refuse the next hit.
             e.j->herir(1, 0);
             e.paso(30);
         }},
        {"inmortal", [](Escena&) { G.debug.inmortal = true; }},
        {"muerto",
         [](Escena& e) {
             G.hp = 1;
             e.j->herir(1, 0);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.por);
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        c.preparar(e);
        // Taken after preparar, since preparing a case may itself cost health, change the mode or
        // record numbers and shakes. The refused hit must add nothing to that.
        const int hp = G.hp;
        const Modo modo = e.j->modo;
        const size_t numeros = e.fx->numeros.size(), sacudidas = e.nivel->sacudidas.size();
        EXPECT_FALSE(e.j->herir(2, 0));
        EXPECT_EQ(G.hp, hp);
        EXPECT_EQ(e.j->modo, modo);
        EXPECT_EQ(e.fx->numeros.size(), numeros);
        EXPECT_EQ(e.nivel->sacudidas.size(), sacudidas);
    }
}

TEST(JugadorDano, KnockBackAwayFromTheSourceThenStunAndInvulnerability) {
    // He stands at x = 304. A source at 250 is on his left and pushes him right; one at 350 pushes
    // him left. A source at exactly 304 has no side, so the push goes against dir: -150 facing
    // right, 150 facing left.
    struct Caso {
        float desde_x;
        int dir;
        float vx;
    } casos[] = {{250, 1, 150}, {350, 1, -150}, {304, 1, -150}, {304, -1, 150}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.desde_x << " dir " << c.dir);
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        e.j->dir = c.dir;
        G.hp = 10;
        ASSERT_TRUE(e.j->herir(2, c.desde_x));
        EXPECT_EQ(G.hp, 8);
        EXPECT_EQ(e.j->modo, Modo::dano);
        // Read before another step runs, while gravity has not yet reduced the upward 210.
        EXPECT_EQ(e.j->velocity, (eng::Vec2{c.vx, -210}));
        EXPECT_EQ(e.fx->numeros, std::vector<int>{2});
        EXPECT_EQ(e.nivel->sacudidas.back(), (std::pair<double, double>{3.0, 0.15}));
        e.paso(16);
        EXPECT_EQ(e.j->modo, Modo::dano);  // 0.267 s
        e.paso();
        EXPECT_EQ(e.j->modo, Modo::normal);  // 0.283 s: the 0.28 s stun is over
        // Invulnerability counts from the hit, not from the end of the stun: 17 + 48 = 65 steps
        // are still refused, and step 66 is accepted.
        e.paso(48);
        EXPECT_FALSE(e.j->herir(2, c.desde_x));  // 1.083 s
        e.paso();
        EXPECT_TRUE(e.j->herir(2, c.desde_x));  // 1.1 s
    }
}

TEST(JugadorDano, LevelMinimumKeepsHealthButShowsTheHit) {
    // With a minimum of 4, health 5 minus 3 stops at 4, while health 3, already below it, is
    // neither lowered nor raised. With no minimum, 5 leaves 2, and 2 stops at 0 instead of -1 and
    // kills.
    struct Caso {
        int minimo, hp, dmg, queda;
    } casos[] = {{4, 5, 3, 4}, {4, 3, 3, 3}, {0, 5, 3, 2}, {0, 2, 3, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.minimo << " " << c.hp);
        Escena e("llano");
        e.nivel->vida_min = c.minimo;
        G.hp = c.hp;
        EXPECT_TRUE(e.j->herir(c.dmg, 0));
        EXPECT_EQ(G.hp, c.queda);
        // The number is the damage dealt, 3, even where no health was lost.
        EXPECT_EQ(e.fx->numeros, std::vector<int>{c.dmg});
        EXPECT_EQ(e.j->muerto, c.queda == 0);
    }
}

TEST(JugadorDano, FallIntoTheVoidReturnsToSafeGround) {
    // The fall costs 3 points, so 10 leaves 7 and 3 is fatal. Immortality spares the health but
    // not the return and the stun.
    struct Caso {
        const char* nombre;
        int hp;
        bool inmortal, protegido;  // protegido: invulnerable and blocked, which don't help
        int queda;
        bool muere;
    } casos[] = {{"normal", 10, false, false, 7, false},
                 {"inmortal", 10, true, false, 10, false},
                 {"protegido", 10, false, true, 7, false},
                 {"mortal", 3, false, false, 0, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        G.hp = c.hp;
        G.debug.inmortal = c.inmortal;
        e.tocar("salto");
        e.paso(5);
        if (c.protegido) {
            // A hit of 0 starts the invulnerability without taking health. It has to come before
            // the block, because a blocked hero refuses hits.
            e.j->herir(0, 0);
            e.j->bloqueado = true;
        }
        e.j->caer_al_vacio();
        EXPECT_EQ(G.hp, c.queda);
        // He was in mid-jump, yet lands back where he last stood, and this holds for the fatal
        // fall too.
        EXPECT_EQ(e.j->position, (eng::Vec2{304, 192}));
        EXPECT_EQ(e.fx->numeros.empty(), c.inmortal);
        if (c.muere) {
            EXPECT_TRUE(e.j->muerto);
            EXPECT_EQ(e.nivel->muertes, 1);
            EXPECT_EQ(e.j->velocity, (eng::Vec2{-90, -230}));  // against the facing
            continue;
        }
        EXPECT_EQ(e.j->velocity, (eng::Vec2{}));
        EXPECT_EQ(e.j->modo, Modo::dano);
        e.j->bloqueado = false;
        e.paso(20);
        EXPECT_EQ(e.j->modo, Modo::dano);  // 0.333 s
        e.paso();
        EXPECT_EQ(e.j->modo, Modo::normal);  // 0.35 s
        // The count covers the whole scene, so neither settling at the start nor being put back on
        // the ground may sound a landing.
        EXPECT_EQ(e.oidos_de("land"), 0);
    }
}

TEST(JugadorDano, SafeGroundIsCheckedAgainBeforeReuse) {
    for (bool roto : {false, true}) {
        SCOPED_TRACE(roto ? "block broken" : "block whole");
        Escena e("bloque", eng::Vec2{80, 128});
        G.hp = 10;
        ASSERT_TRUE(e.asentar());
        e.paso(2);
        ASSERT_EQ(e.j->suelo_seguro(), (eng::Vec2{80, 128}));
        // Broken after the spot was remembered, so the stored position is out of date and he must
        // go to (48, 128) instead.
        if (roto) e.mapa->romper(Celda{2, 4});
        e.j->caer_al_vacio();
        const eng::Vec2 esperado = roto ? eng::Vec2{48, 128} : eng::Vec2{80, 128};
        EXPECT_EQ(e.j->position, esperado);
        // A full second shows that the chosen spot really holds him. Health still at 7 afterwards
        // means a single fall was charged.
        e.paso(60);
        EXPECT_TRUE(e.j->en_suelo());
        EXPECT_EQ(e.j->position, esperado);
        EXPECT_EQ(G.hp, 7);
    }
}

TEST(JugadorDano, DeathIsHandedToTheLevelAndLastsUntilReset) {
    Escena e("llano");
    ASSERT_TRUE(e.asentar());
    G.hp = 2;
    ASSERT_TRUE(e.j->herir(2, 400));
    EXPECT_TRUE(e.j->muerto);
    EXPECT_EQ(e.j->modo, Modo::muerto);
    EXPECT_EQ(e.nivel->muertes, 1);
    EXPECT_EQ(e.j->velocity, (eng::Vec2{-90, -230}));
    EXPECT_EQ(e.oidos_de("death"), 1);
    // Both buttons stay held for 90 steps (1.5 s): a dead hero ignores them, and the sideways
    // speed of the death toss dies out on the ground.
    e.pulsar("der");
    e.pulsar("salto");
    e.paso(90);
    EXPECT_EQ(e.j->modo, Modo::muerto);
    EXPECT_TRUE(e.j->en_suelo());
    EXPECT_FLOAT_EQ(e.j->velocity.x, 0.0f);
    EXPECT_FALSE(e.j->herir(1, 0));
    e.j->caer_al_vacio();  // nothing while dead
    EXPECT_EQ(e.nivel->muertes, 1);
    e.j->reiniciar({304, 192});
    EXPECT_FALSE(e.j->muerto);
    EXPECT_EQ(e.j->modo, Modo::normal);

    // Without a level the hero dies all the same, and stays dead.
    auto* solo = e.nivel->add_child(std::make_unique<Jugador>());
    // This hero's nivel is never assigned, although his parent node is the fake level, so there is
    // nobody to hand the death to.
    solo->reiniciar({100, 192});
    G.hp = 1;
    EXPECT_TRUE(solo->herir(3, 0));
    EXPECT_TRUE(solo->muerto);
    e.paso(5);
    EXPECT_EQ(solo->modo, Modo::muerto);
}

TEST(JugadorDano, HealingAndFaithStayWithinTheirMaxima) {
    Escena e("llano");
    G.hp = 3;
    // Amounts far beyond the range, in both directions, show that health is clamped at hp_max and
    // at 0.
    e.j->curar(100);
    EXPECT_EQ(G.hp, G.hp_max());
    e.j->curar(-100);
    EXPECT_EQ(G.hp, 0);
    G.fe = 5;
    e.j->sumar_fe(100);
    EXPECT_EQ(G.fe, G.fe_max());
}
