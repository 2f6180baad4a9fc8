#pragma once

#include <string>
#include <string_view>

namespace U_CodificaTextoBase64 {

// The text as the value of a form field (application/x-www-form-urlencoded): letters,
// digits and ! $ ' ( ) * - . @ _ stay, a blank becomes "+", every other byte of its
// UTF-8 form is "%" and two capital hexadecimal digits.
std::string CodificaTextoBase64(std::string_view Texto);

}
