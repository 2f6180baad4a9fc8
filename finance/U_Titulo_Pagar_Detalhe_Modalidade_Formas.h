#pragma once

#include "platform/db/Dataset.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The launch-form lists of the tabs of Real, Unibanco, Citibank, Itaú, Santander and Bradesco
// CNAB 240: what choosing a form writes into the modality row.
namespace U_Titulo_Pagar_Detalhe_Modalidade {

enum class FormaPix { Nenhuma, Transferencia, QrCode };

struct FormaLancamento {
    const char* Texto;
    const char* Codigo;
    std::vector<const char*> Limpa = {};
    std::vector<std::pair<const char*, const char*>> Sempre = {};
    std::vector<std::pair<const char*, const char*>> NaInclusao = {};
    // Santander: an electronic transfer, which carries the title's electronic-payment observation.
    bool Transferencia = false;
    FormaPix Pix = FormaPix::Nenhuma;
    // Real "11": on a new row FINALIDADE_DOC '22', or '98' without FGTS.
    bool FinalidadePorFgts = false;
    // Santander "01": the supplier needs an account at the bank itself.
    bool SomenteBancoProprio = false;
};

struct FormasBanco {
    double Banco;
    const char* Lista;
    std::vector<const char*> LimpaAntes;
    std::vector<std::pair<const char*, const char*>> PadraoInclusao;
    bool LimpaInssForaDe16;
    std::vector<FormaLancamento> Formas;
};
// The six banks' lists; nullptr for a bank without one.
const FormasBanco* FormasDoBanco(double Banco, const std::string& leiaute_pagfor);
// The item of a stored description, -1 when none.
int ItemDaDescricao(const FormasBanco& Banco, const std::string& Descricao);

struct ContextoForma {
    // The supplier's Pix key and key kind.
    std::function<std::pair<std::string, std::string>()> ChavePixFornecedor;
    // Santander: the payee bank for the title (row, supplier, entity account), none when no row.
    std::function<std::optional<double>()> BancoDoFornecedor;
    std::function<std::string(double)> NomeBanco;
    std::string ObservacaoPagfor;
};

struct ResultadoForma {
    bool AvisoBancoProprio = false;
    bool AvisoObservacao = false;
    bool PaginaPix = false;
    bool OcultaCreditoItau = false;
};

// Steps 1 to 8 of a launch-form change for the chosen item (-1: none).
ResultadoForma AplicaFormaLancamento(platform::db::Dataset& Registro, const FormasBanco& Banco, int Item,
                                     const ContextoForma& Contexto);

// LinhaDigitavelParaCodigoBarras: the 44-digit barcode of a 47-digit slip line.
std::string LinhaDigitavelParaCodigoBarras(const std::string& Linha);

}
