/*
 * Sets an enemy's creation properties by name: numbers and texts of the wrong type keep the
 * current value, an unfit flag becomes false, and an unknown name returns false so a subclass can
 * try it.
 */
#include "actores/componentes_actor.h"

bool EnemigoNivel::poner(const std::string& clave, const eng::Json& valor) {
    if (clave == "entrada") entrada = eng::jsonu::as_num(valor, entrada);
    else if (clave == "botin") botin = eng::jsonu::as_str(valor, botin);
    else if (clave == "sale_ya") sale_ya = eng::jsonu::as_flag(valor);
    else if (clave == "espera_primer_golpe") espera_primer_golpe = eng::jsonu::as_num(valor, espera_primer_golpe);
    else if (clave == "entre_golpes") entre_golpes = eng::jsonu::as_num(valor, entre_golpes);
    else if (clave == "avisando") avisando = eng::jsonu::as_flag(valor);
    else return false;
    return true;
}
