// Juan Machete, the boss of day 6: a duel of blades.
//
// He runs at the hero and cuts, jumps onto him with a cut on landing, and whistles for his bull
// (toro.h), which charges across the arena. When the hero's machete swing meets his cut face to
// face the blades clash: no one is hurt and both are thrown 40 px apart. Three hits taken in
// quick succession make him leap away. In his death gesture he walks up to the hero, bows,
// holds his machete out handle first, and his bull lies down behind him.
#pragma once

#include <string>
#include <vector>

#include "actores/jefe.h"

class Toro;

class JuanMachete : public Jefe {
public:
    static constexpr double VEL_CARRERA = 260;      // px/s of his approaches
    static constexpr double CARRERA_TOPE = 1.1;     // s, the longest run
    static constexpr double CORTO = 56;             // px short of the hero a duel stops
    static constexpr double CERCA = 100;            // px: close enough to cut
    static constexpr double ESTOCADA = 30;          // px of the lunge
    static constexpr double TAJO_DUR = 0.14;        // s of a cut's damage window
    static constexpr int TAJO_DANO = 3;
    static constexpr double CHOQUE_REHUSA = 0.35;   // s machete hits are refused after a clash
    static constexpr double CHOQUE_EMPUJE = 40;     // px both are thrown apart
    static constexpr int CHOQUE_MEDIDA = 9;         // steps before the clash is measured
    static constexpr double SEGUIDOS = 1.0;         // s between hits that count as in a row
    static constexpr int SEGUIDOS_RETIRADA = 3;
    static constexpr double SOBRE_CORNISA = 60;     // px above the floor the hero counts as above
    static constexpr double TORO_ESPERA_TOPE = 4.0; // s he stands aside for his bull in phase 1
    static constexpr eng::Vec2 TAM_CUERPO{30, 60};

    // ---- read by the automatic player and the tests ----
    eng::Handle<Toro> _toro;        // the last bull he called; none once it left
    int _golpes_seguidos = 0;
    double _ultimo_golpe = -10;
    bool _retirarse = false;
    bool _tajo_activo = false;
    eng::Rect2 _tajo_zona;
    eng::Handle<eng::Node2D> _tajo_candela;
    double _choque_t = 0;
    int choques = 0;                // clashes so far (tests)

    const std::vector<std::string>& orden(int fase) const override;
    bool recibir(int dmg, int dir_golpe, const std::string& origen = "machete") override;
    Toro* toro() const;
    // The hero's machete swing meets the open cut face to face.
    bool _cruzan() const;
    // The swing zone the hero's machete is assumed to cover (60 x 72 px ahead of him).
    static eng::Rect2 zona_del_heroe(eng::Vec2 pies, int dir_heroe);
    // The idle frame with the blade taken out of his hand: every blade pixel of the band along
    // the drawn machete takes the nearest other pixel of its column (below first), or clears.
    static eng::Image sin_hoja(const eng::Image& cuadro);

    // The drawn machete he offers in his gesture: blade backwards, handle forwards.
    class Machete : public eng::Node2D {
    public:
        Machete() : eng::Node2D("machete") {}
        int dir = 1;

    protected:
        void _draw(eng::Canvas& c) override;
    };

protected:
    void _config() override;
    Sec _rutina() override;
    void _al_cambiar_fase(int n) override;
    void _al_recibir(int dmg, const std::string& origen) override;
    void _cada_cuadro(double dt) override;
    Sec _gesto_final() override;
    Sec atacar(const std::string& ataque) override;

private:
    Sec _duelo();
    Sec _tajo(eng::Rect2 zona);
    void _choque();
    Sec _medir_choque(float x_heroe);
    Sec _salto_atras();
    Sec _salto();
    Sec _toro_llamado();
    Sec _correr_a(double x, double fps);
    Sec _pausa_entre(double seg);
    void _sin_machete_en_mano();
    bool _toro_en_campo() const { return toro() != nullptr; }
    Toro* _nuevo_toro(bool echado);
    bool _tajo_pego = false;
};
