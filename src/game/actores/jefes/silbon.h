// El Silbón, the boss of day 9: a tall, thin walker with a sack of bones. His whistle is the
// fight's signature (faint when he is near, loud when he is far); while he whistles he may
// vanish and come back behind the hero, stride across the arena in giant steps or empty his
// sack. A whip hit inside a whistling window cuts the whistle and stuns him; the whip also hurts
// him double. In phase 2 he draws himself up a quarter taller and chains his attacks.
#pragma once

#include <array>
#include <string>

#include "actores/jefe.h"

class Silbon : public Jefe {
public:
    static constexpr eng::Vec2 TAM_BASE{40, 118};
    static constexpr double ESCALA_2 = 1.25;
    static constexpr double CERCA = 140;         // px: nearer than this the whistle is faint
    static constexpr double ENFRIA_CORTE = 3.0;  // s of boss clock between two cut whistles
    static constexpr double VOL_CERCA = 0.25, VOL_LEJOS = 1.0;
    static constexpr double ZANCADA = 230;       // px a giant stride covers, about
    static constexpr int ZANCADAS_MAX = 3;
    static constexpr double ALTO_ZANCADA = 72, DUR_ZANCADA = 0.45, ENTRE_ZANCADAS = 0.16;
    static constexpr double AVISO_ZANCADA = 0.45;
    static constexpr double ATRAS_HEROE = 72;    // px behind the hero (plus half his width)
    static constexpr std::array<const char*, 6> ORDEN_1{"silbido", "huesos", "zancada", "sacazo", "silbido", "huesos"};
    static constexpr std::array<const char*, 5> ORDEN_2{"cadena", "zancada", "saco", "cadena", "huesos"};
    static constexpr const char* FUIII = "¡Fuiii...!";

    // ---- state ----
    bool _yerguerse_pendiente = false;
    bool _silbando = false;       // a whistling window is open: a whip hit now cuts it
    bool _corte = false;          // this attack's whistle was cut
    double _corte_listo_en = 0;   // boss clock from which a cut is possible again
    bool _silencio = false;       // the music is held silent by his gesture
    double escala = 1.0;

    bool recibir(int dmg, int dir_golpe, const std::string& origen = "machete") override;

    // The number of giant strides for a distance: dist / 230 rounded half away from zero, held
    // to 1..3.
    static int zancadas(double dist);
    // The volume of his whistle with the hero that far away horizontally.
    static double volumen_silbido(double dist_x);
    // Where the vanish lands him: behind the hero's back, or in front of him when that lies
    // outside the span [x_min, x_max]; kept inside the span.
    static double x_tras_heroe(double heroe_x, int heroe_dir, double media_ancho, double x_min, double x_max);

protected:
    void _config() override;
    Sec _rutina() override;
    void _al_cambiar_fase(int n) override;
    Sec _gesto_final() override;
    void _exit_tree() override;

    // ---- attacks and moves (protected for the scene tests) ----
    Sec _atacar(const std::string& ataque);
    void _silbar(double tono);
    Sec _esperar_silbando(double seg);
    Sec _aviso_silbando(double seg, eng::Color c = AVISO_COLOR);
    Sec _aturdido();
    Sec _silbido();
    Sec _acercarse();
    Sec _sacazo();
    Sec _huesos();
    Sec _zancada();
    Sec _saco();
    Sec _yerguerse();
    double _heroe_x() const;
    double _ancho() const { return tam.x; }
};
