#pragma once

#include "finance/gbCobranca.h"

#include "platform/text/DateTime.h"

namespace cnab_testing {

// The title the remittance tests share: the firm as assignor, one payer with a full
// address, a trade bill of 123,456.00 issued on 2 January 2024 and due on the 10th.
inline gbCobranca::TgbTitulo TituloPadrao()
{
    using platform::text::EncodeDate;
    gbCobranca::TgbTitulo t;
    t.Cedente.TipoInscricao = gbCobranca::tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = "12345678000195";
    t.Cedente.Nome = "Frigorífico Talvo Ltda";
    t.DataVencimento = EncodeDate(2024, 1, 10);
    t.DataDocumento = EncodeDate(2024, 1, 2);
    t.ValorDocumento = gbCobranca::Currency::FromScaled(12345600);
    t.EspecieDocumento = gbCobranca::edDuplicataMercantil;
    t.Sacado.NumeroCPFCGC = "12345678909";
    t.Sacado.Nome = "João da Silva";
    t.Sacado.Endereco.Rua = "Rua das Flores";
    t.Sacado.Endereco.Numero = "100";
    t.Sacado.Endereco.Complemento = "ap 2";
    t.Sacado.Endereco.Bairro = "Centro";
    t.Sacado.Endereco.CEP = "01310100";
    t.Sacado.Endereco.Cidade = "São Paulo";
    t.Sacado.Endereco.Estado = "SP";
    return t;
}

}
