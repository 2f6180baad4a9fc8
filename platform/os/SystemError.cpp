/*
 * Turns error numbers into Portuguese reasons through a lookup table, with the bare number as the
 * fallback. The overload for error codes first checks the category, then goes through the same
 * table.
 */
#include "platform/os/SystemError.h"

#include <cerrno>
#include <utility>

namespace platform::os {

namespace {

// Searched from the top by SystemErrorText; a further errno value needs only its own row here.
const std::pair<int, const char*> kReasons[] = {
    {EACCES, "permissão negada"},
    {EPERM, "operação não permitida"},
    {ENOENT, "arquivo ou pasta inexistente"},
    {EEXIST, "o arquivo já existe"},
    {ENOTDIR, "não é uma pasta"},
    {EISDIR, "é uma pasta"},
    {ENOTEMPTY, "a pasta não está vazia"},
    {ENOSPC, "sem espaço no disco"},
    {EROFS, "o disco só permite leitura"},
    {EBUSY, "o recurso está ocupado"},
    {EMFILE, "arquivos abertos demais"},
    {ENAMETOOLONG, "nome longo demais"},
    {EXDEV, "o destino fica em outro disco"},
    {EIO, "erro de entrada e saída"},
    {ENODEV, "dispositivo inexistente"},
    {ENXIO, "dispositivo inexistente"},
    {ENOTTY, "o dispositivo não é um terminal"},
    {EINVAL, "argumento inválido"},
    {ENOMEM, "memória insuficiente"},
    {EAGAIN, "recurso temporariamente indisponível"},
    {EPIPE, "o outro lado fechou a comunicação"},
    {ENOEXEC, "o arquivo não é um programa"},
    {ETIMEDOUT, "tempo de espera esgotado"},
};

}  // namespace

std::string SystemErrorText(int code) {
  for (const auto& [number, reason] : kReasons)
    if (number == code) return reason;
  return "erro do sistema " + std::to_string(code);
}

std::string SystemErrorText(const std::error_code& error) {
  // Only in these categories is the value looked up as an errno number; another category's 2 would
  // otherwise read as ENOENT's "arquivo ou pasta inexistente".
  if (error.category() == std::generic_category() || error.category() == std::system_category())
    return SystemErrorText(error.value());
  return "erro " + std::to_string(error.value());
}

}  // namespace platform::os
