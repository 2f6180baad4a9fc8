/*
 * Answers business questions from the database and computes the ICMS and the shared discount and
 * expenses of purchase items. Queries go through WithQuery: the callback binds, opens and copies
 * fields to locals, and the decision follows after it. The boleto checks build on one another,
 * from the invoice to its titles to the species and account. CalculaICMSItemEntrada wraps the
 * calculation proper, which lets AjustaRateioItemEntrada put leftover cents on one item, while
 * RateiaItensEntrada shares over a whole list at once. Some routines show message boxes themselves
 * and others only return the text.
 */
#include "core/U_TALVO_Validacoes.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"

#include "platform/db/Query.h"
#include "platform/text/ConvertError.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace U_TALVO {

using platform::db::Query;
using platform::db::WithQuery;
namespace text = platform::text;
namespace ui = platform::ui;

namespace {

constexpr const char* kBanco = "Data_Base";
constexpr const char* kAdvertencia = ".:: Advertência ::.";
constexpr const char* kQuebra = "\n";

// Two decimals, with halves to the even neighbour: 0.125 gives 0.12.
double Arredonda(double Valor)
{
    return ArredondaDecimais(2, Valor);
}

// Digits of the key from a 1-based position, as a number (a non-digit raises ConvertError).
std::int64_t ParteChave(const std::string& Chave, int Posicao, int Tamanho)
{
    // A position past the end of the key would make substr throw, so ValidaChaveAcesso checks the
    // length of 44 before it calls this.
    return text::StrToInt64(Chave.substr(Posicao - 1, Tamanho));
}

// The digits as a number laid out by the mask's digit places ('#').
std::string FormataDocumento(const std::string& Texto, int Digitos, const std::string& Mascara)
{
    // Going through a number drops the zeros in front, and PadLeft puts back as many as the
    // document needs. With 14 digits and the mask "##.###.###/####-##", "123456" becomes
    // "00.000.000/1234-56".
    const std::string numero = text::PadLeft(std::to_string(text::StrToInt64(SomenteDigitos(Texto))), Digitos, '0');
    std::string formatado;
    std::size_t proximo = 0;
    for (char c : Mascara)
        formatado += c == '#' && proximo < numero.size() ? numero[proximo++] : c;
    // Digits for which the mask has no place are appended, so none is lost.
    return formatado + numero.substr(proximo);
}

}

bool BoletoHomologado(const std::string& Conta, bool Avisa, double SequencialContaCorrente, double IdEspecieCobranca)
{
    bool homologado = false;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT versao_patch, homologado, chave_boleto ");
        q.SQL().Add("  FROM talvo_fin.homologacao_boleto ");
        q.SQL().Add(" WHERE id_especie_cobranca = :id_especie_cobranca ");
        q.SQL().Add("   AND sequencial_conta_corrente = :sequencial_conta_corrente ");
        q.ParamByName("id_especie_cobranca").SetAsFloat(IdEspecieCobranca);
        q.ParamByName("sequencial_conta_corrente").SetAsFloat(SequencialContaCorrente);
        q.Open();
        homologado = !q.IsEmpty();
    });
    // Avisa decides only whether the message appears; the answer is the same without it.
    if (!homologado && Avisa)
        ui::MessageBox("ATENÇÃO: Não está homologada a impressão de boleto para a conta " + Conta +
                           ", espécie de cobrança " + text::FormatFloat("00000", IdEspecieCobranca) + " " +
                           " e não será possível a emissão do boleto, por favor, contacte o administrador do sistema!",
                       kAdvertencia, ui::MB_ICONWARNING);
    return homologado;
}

// Asks two things in turn: whether the title's species and account pass BoletoHomologado, then
// whether the linked invoice allows printing. A title that does not exist gives false without a
// message, while the other two refusals each show one. The first parameter is not used.
bool PodeImprimirBoletoTitulo(const std::string&, double SequencialTituloReceber)
{
    Variant especie, conta;
    std::string numeroConta;
    bool achou = false;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT t.id_especie_cobranca, ");
        // The account is the corresponding one, else the title's own, else the bank's. The same
        // NVL chain stands in the join below and in the grouping of PodeImprimirBoletosNota; the
        // three have to change together.
        q.SQL().Add("       NVL(t.seq_conta_correspondente, NVL(t.sequencial_conta_corrente, b.sequencial_conta_corrente)) conta, ");
        q.SQL().Add("       c.numero_conta || '-' || c.digito numero_conta ");
        q.SQL().Add("  FROM talvo_fin.titulo_receber t ");
        q.SQL().Add("  LEFT JOIN talvo_fin.banco b ON b.codigo_banco = t.codigo_banco ");
        q.SQL().Add("  LEFT JOIN talvo_fin.conta_corrente c ");
        q.SQL().Add("    ON c.sequencial_conta_corrente = NVL(t.seq_conta_correspondente, NVL(t.sequencial_conta_corrente, b.sequencial_conta_corrente)) ");
        q.SQL().Add(" WHERE t.sequencial_titulo_receber = :sequencial_titulo_receber ");
        q.ParamByName("sequencial_titulo_receber").SetAsFloat(SequencialTituloReceber);
        q.Open();
        // Leaves only the callback; achou stays false and carries the result out to the test after
        // it.
        if (q.IsEmpty())
            return;
        achou = true;
        especie = q.FieldByName("id_especie_cobranca").AsVariant();
        conta = q.FieldByName("conta").AsVariant();
        numeroConta = q.FieldByName("numero_conta").AsString();
    });
    if (!achou)
        return false;
    // A missing account or species is passed as 0.
    if (!BoletoHomologado(numeroConta, true, conta.IsNull() ? 0 : conta.AsFloat(),
                          especie.IsNull() ? 0 : especie.AsFloat()))
        return false;

    // Starts as true because a title without a linked invoice returns no row and may be printed.
    bool permitido = true;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT nf.situacao, nf.forma_emissao ");
        q.SQL().Add("  FROM talvo_fin.relacionamento_titulo_receber r ");
        q.SQL().Add("  JOIN talvo_mat.nota_saida n ON n.sequencial_nota_saida = r.sequencial_nota_saida ");
        q.SQL().Add("  JOIN talvo_nfe.nota_fiscal nf ON nf.id_nota_fiscal = n.id_nota_fiscal ");
        q.SQL().Add(" WHERE r.sequencial_titulo_receber = :sequencial_titulo_receber ");
        q.ParamByName("sequencial_titulo_receber").SetAsFloat(SequencialTituloReceber);
        q.Open();
        // Only an invoice with emission form 1 can hold the boleto back, and only until its
        // situation is "A". An empty emission form lets it pass.
        if (!q.IsEmpty())
            permitido = q.FieldByName("situacao").AsString() == "A" || q.FieldByName("forma_emissao").IsNull()
                     || q.FieldByName("forma_emissao").AsFloat() != 1;
    });
    if (!permitido)
        ui::MessageBox("ATENÇÃO: o boleto só poderá ser impresso após a transmissão da nota !", kAdvertencia,
                       ui::MB_ICONWARNING);
    return permitido;
}

// Checks one title, the lowest number, for each pair of species and account, because the approval
// depends on that pair and repeated titles would only repeat the message. An invoice without
// titles gives true.
bool PodeImprimirBoletosNota(double SequencialNotaSaida)
{
    std::vector<double> titulos;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT MIN(t.sequencial_titulo_receber) sequencial_titulo_receber ");
        q.SQL().Add("  FROM talvo_fin.relacionamento_titulo_receber r ");
        q.SQL().Add("  JOIN talvo_fin.titulo_receber t ON t.sequencial_titulo_receber = r.sequencial_titulo_receber ");
        q.SQL().Add("  LEFT JOIN talvo_fin.banco b ON b.codigo_banco = t.codigo_banco ");
        q.SQL().Add(" WHERE r.sequencial_nota_saida = :sequencial_nota_saida ");
        q.SQL().Add(" GROUP BY t.id_especie_cobranca, ");
        q.SQL().Add("       NVL(t.seq_conta_correspondente, NVL(t.sequencial_conta_corrente, b.sequencial_conta_corrente)) ");
        q.SQL().Add(" ORDER BY 1 ");
        q.ParamByName("sequencial_nota_saida").SetAsFloat(SequencialNotaSaida);
        q.Open();
        // The titles are collected first, so the queries and messages of PodeImprimirBoletoTitulo
        // run after this query's callback has ended.
        for (; !q.Eof(); q.Next())
            titulos.push_back(q.FieldByName("sequencial_titulo_receber").AsFloat());
    });
    bool todos = true;
    // The call stands to the left of &&, so every title is checked and shows its own message even
    // after an earlier one failed. Swapping the two sides would stop at the first refusal.
    for (double titulo : titulos)
        todos = PodeImprimirBoletoTitulo("", titulo) && todos;
    return todos;
}

// Returns an empty text when the key is accepted, else the message to show. Length and check digit
// come first because the field positions mean nothing without them, and each of these two failures
// returns at once. A character that is no digit among the first 43 makes DigitoModulo11 raise
// ConvertError.
std::string ValidaChaveAcesso(const std::string& Chave, int CodigoUF, const std::string& CNPJ,
                              platform::text::DateTime DataEmissao, int Modelo, int Serie, double Numero,
                              const std::string& CNPJCPF2)
{
    if (Chave.size() != 44)
        return std::string("Chave de Acesso deve possuir 44 dígitos") + kQuebra;
    if (Chave.substr(43, 1) != DigitoModulo11(Chave.substr(0, 43), 9, false))
        return std::string("Chave de Acesso Inválida!") + kQuebra;
    // Without a CNPJ to compare, length and check digit are the whole check.
    if (CNPJ.empty())
        return {};

    std::string mensagem;
    // Collects every difference, one line each, so the user sees them all in a single message.
    const auto diverge = [&](bool condicao, const char* linha) {
        if (condicao)
            mensagem += std::string(linha) + kQuebra;
    };
    const int serieChave = static_cast<int>(ParteChave(Chave, 23, 3));
    // Index 6 is position 7 of the key. The issuer is compared as text of 14 characters, which is
    // why the CNPJ given is filled with zeros on the left and has to come without punctuation.
    const std::string emitente = Chave.substr(6, 14);
    diverge(ParteChave(Chave, 1, 2) != CodigoUF, "   Estado inválido");
    diverge(ParteChave(Chave, 5, 2) != text::MonthOf(DataEmissao), "   Mês Inválido");
    // The key holds two digits of the year, so 2024 is compared as 24.
    diverge(ParteChave(Chave, 3, 2) != text::YearOf(DataEmissao) % 100, "   Ano Inválido");
    // A key of series 890 to 899 is not held to the issuer given.
    diverge(emitente != CompletaZeros(CNPJ, 14) && !CNPJCPF2.empty() && emitente != CompletaZeros(CNPJCPF2, 14)
                && (serieChave < 890 || serieChave > 899),
            "   CNPJ/CPF inválido");
    diverge(ParteChave(Chave, 21, 2) != Modelo, "   Modelo inválido");
    diverge(serieChave != Serie, "   Série inválida");
    // The cast drops any fraction of the number so that whole values are compared.
    diverge(ParteChave(Chave, 26, 9) != static_cast<std::int64_t>(Numero), "   Número inválido");
    if (mensagem.empty())
        return {};
    return std::string("Divergencia entre Chave de Acesso e Informação Digitada na Nota: ") + kQuebra + mensagem +
           "Por Favor Corrija a Informação e Tente Novamente!";
}

// The text made of nines is refused without asking the database. For the others the database
// function decides, and any answer but "N" counts as valid.
bool CNPJValido(const std::string& Texto)
{
    if (Texto == "99.999.999/9999-99")
        return false;
    std::string valido;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT TALVO_MAT.CNPJ(:cnpj) valido FROM DUAL");
        q.ParamByName("cnpj").SetAsString(Texto);
        q.Open();
        valido = q.FieldByName("valido").AsString();
    });
    return valido != "N";
}

// Both parameters are outputs: the formatted text also replaces the input. Punctuation already in
// Texto does no harm, since only its digits are used.
void FormataCNPJ(std::string& Texto, std::string& Formatado)
{
    Formatado = FormataDocumento(Texto, 14, "##.###.###/####-##");
    Texto = Formatado;
}

// Same course as FormataCNPJ with 11 digits, so a text already formatted comes back with the same
// layout.
void FormataCPF(std::string& Texto, std::string& Formatado)
{
    Formatado = FormataDocumento(Texto, 11, "###.###.###-##");
    Texto = Formatado;
}

// An entity that does not exist gives 0, which the caller cannot tell from a stored 0.
int EntidadeAtiva(double IdEntidade)
{
    int ativa = 0;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add(" select ativa ");
        q.SQL().Add("   from talvo_ven.entidade ");
        q.SQL().Add("  where id_entidade = :id_entidade ");
        q.ParamByName("id_entidade").SetAsFloat(IdEntidade);
        q.Open();
        if (!q.IsEmpty())
            ativa = q.FieldByName("ativa").AsInteger();
    });
    return ativa;
}

bool CategoriaPedidoAtiva(double SequencialCategoriaPedido)
{
    // Zero stands for no category, and there is nothing to look up.
    if (SequencialCategoriaPedido == 0)
        return true;
    Variant ativa;
    bool achou = false;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT Ativa FROM TALVO_VEN.CATEGORIA_PEDIDO ");
        q.SQL().Add(" WHERE sequencial_categoria_pedido = :sequencial_categoria_pedido ");
        q.ParamByName("sequencial_categoria_pedido").SetAsFloat(SequencialCategoriaPedido);
        q.Open();
        achou = !q.IsEmpty();
        if (achou)
            ativa = q.FieldByName("Ativa").AsVariant();
    });
    if (!achou) {
        ui::MessageBox("Categoria não cadastrada!", "Atenção", ui::MB_ICONWARNING);
        return false;
    }
    // A null counts as deactivated; only the value 1 passes.
    if (ativa.IsNull() || ativa.AsInteger() != 1) {
        ui::MessageBox("Atenção! Esta categoria está desativada!", "Atenção", ui::MB_ICONERROR);
        return false;
    }
    return true;
}

// Gives its answer through control flow: with permission it simply returns, without it the dialog
// appears and ui::Abort is called. Code that needs the permission therefore goes after this call.
void VerificaPermissaoCTe()
{
    bool permitido = false;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("Select nvl(cte_permitir_faturar,1) cte_permitir_faturar");
        q.SQL().Add("  from talvo_rh.funcionario");
        // The employee is found by the user of the database session. A user without an employee
        // row is refused, while a row whose flag is null is allowed, because nvl turns it into 1.
        q.SQL().Add(" where username = TRIM(User) ");
        q.Open();
        permitido = !q.IsEmpty() && q.FieldByName("cte_permitir_faturar").AsInteger() != 0;
    });
    if (permitido)
        return;
    ui::MessageDlg("O seu Usuário não tem Permissão para Manifestar um CTe (Cadastro de Funcionário aba \"Permissões\" "
                   "sub-aba \"CTe\". Por Favor Verifique!",
                   ui::MsgDlgType::Warning, ui::mbOK);
    ui::Abort();
}

// Returns the problems as text, empty when the ticket can be used. A ticket that is unknown, too
// old or tied to another romaneio ends the check at once; the remaining findings are added up in
// one message.
std::string ValidaPesagemRomaneio(double IdPesagem, double SequencialRomaneio)
{
    std::string mensagem;
    bool cadastrada = false;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT ID_PESAGEM FROM TALVO_PEC.PESAGEM WHERE ID_PESAGEM = :ID_PESAGEM ");
        q.ParamByName("ID_PESAGEM").SetAsFloat(IdPesagem);
        q.Open();
        cadastrada = !q.IsEmpty();
    });
    if (!cadastrada)
        return std::string("A Pesagem informada não está cadastrada!") + kQuebra;

    // Stays false when the second query finds no row. Since the first query has shown that the
    // ticket exists, the cause is its date: on the 10th, tickets from the 7th to the 10th are
    // accepted.
    bool recente = false;
    int cancelado = 0, permiteMultiplos = 0, confere = 0, desabilitaBalancao = 0;
    double tara = 0;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT NVL(P.CANCELADO, 0) CANCELADO, NVL(P.TARA, 0) TARA, ");
        q.SQL().Add("       NVL(C.CONFERE_FATURAMENTO, 0) CONFERE_FATURAMENTO, ");
        q.SQL().Add("       NVL(V.DESABILITAR_PESAGEM_BALANCAO, 0) DESABILITAR_PESAGEM_BALANCAO, ");
        q.SQL().Add("       NVL(V.PERMITE_PESAGEM_MULT_ROMANEIO, 0) PERMITE_PESAGEM_MULT_ROMANEIO ");
        q.SQL().Add("  FROM TALVO_PEC.PESAGEM P ");
        // Left joins keep a ticket without category or company parameters in the result; its flags
        // then count as 0 through NVL.
        q.SQL().Add("  LEFT JOIN TALVO_PEC.CATEGORIA_PESAGEM C ON C.ID_CATEGORIA_PESAGEM = P.ID_CATEGORIA_PESAGEM ");
        q.SQL().Add("  LEFT JOIN TALVO_VEN.PARAMETROS V ON V.CODIGO_EMPRESA = P.CODIGO_EMPRESA ");
        q.SQL().Add(" WHERE P.ID_PESAGEM = :ID_PESAGEM ");
        // The ticket's day: one weighed this morning carries this morning's time.
        q.SQL().Add("   AND TRUNC(P.DATA_CRIACAO) BETWEEN TRUNC(SYSDATE) - 3 AND TRUNC(SYSDATE) ");
        q.ParamByName("ID_PESAGEM").SetAsFloat(IdPesagem);
        q.Open();
        if (q.IsEmpty())
            return;
        recente = true;
        cancelado = q.FieldByName("CANCELADO").AsInteger();
        tara = q.FieldByName("TARA").AsFloat();
        confere = q.FieldByName("CONFERE_FATURAMENTO").AsInteger();
        desabilitaBalancao = q.FieldByName("DESABILITAR_PESAGEM_BALANCAO").AsInteger();
        permiteMultiplos = q.FieldByName("PERMITE_PESAGEM_MULT_ROMANEIO").AsInteger();
    });
    if (!recente)
        return std::string("A Pesagem informada foi criada a mais de 3 dias e não pode ser utilizada! Efetue uma nova "
                           "pesagem!") +
               kQuebra;
    if (cancelado == 1)
        mensagem += std::string("Esta Pesagem está cancelada!") + kQuebra;

    // Looked up only when the company does not allow one ticket for several romaneios.
    if (permiteMultiplos == 0) {
        std::string outro;
        WithQuery(kBanco, [&](Query& q) {
            q.SQL().Add("SELECT R.SEQUENCIAL_ROMANEIO ");
            q.SQL().Add("  FROM TALVO_VEN.ROMANEIO R ");
            q.SQL().Add(" WHERE R.ID_PESAGEM = :ID_PESAGEM ");
            q.SQL().Add("   AND R.SEQUENCIAL_ROMANEIO <> :SEQUENCIAL_ROMANEIO ");
            // The NVL keeps romaneios without a master in the search: a comparison with null is
            // not true in SQL, and those rows would drop out.
            q.SQL().Add("   AND NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, 0) <> :SEQUENCIAL_ROMANEIO ");
            // Leaves out the master of this romaneio, as the line above leaves out those that have
            // it as master, so a group may share one ticket. NVL matters here too: a null inside
            // NOT IN would reject every row.
            q.SQL().Add("   AND R.SEQUENCIAL_ROMANEIO NOT IN (SELECT NVL(M.SEQUENCIAL_ROMANEIO_MESTRE, 0) ");
            q.SQL().Add("                                       FROM TALVO_VEN.ROMANEIO M ");
            q.SQL().Add("                                      WHERE M.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) ");
            q.SQL().Add(" ORDER BY R.SEQUENCIAL_ROMANEIO ");
            q.ParamByName("ID_PESAGEM").SetAsFloat(IdPesagem);
            q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(SequencialRomaneio);
            q.Open();
            if (!q.IsEmpty())
                outro = q.FieldByName("SEQUENCIAL_ROMANEIO").AsString();
        });
        // Returns with the cancellation message, if there was one, but without the checks on tare
        // and category below.
        if (!outro.empty())
            return mensagem + "A Pesagem informada já está relacionada ao Romaneio: " + outro + ". Verifique!" +
                   kQuebra;
    }
    if (tara == 0)
        mensagem += std::string("Esta Pesagem não possui a tara informada!") + kQuebra;
    // Either flag is enough to let the ticket through. This message ends without a line break, so
    // a check added after it would run on in the same line.
    if (confere == 0 && desabilitaBalancao == 0)
        mensagem += "A categoria desta Pesagem não está configurada para estar disponível no Fechamento de Expedição! "
                    "Verifique!";
    return mensagem;
}

// A Diferimento of -1 asks for the value stored with the tax situation. If the code is empty too,
// the -1 remains and leads to the disabled state, as any value other than 1 does.
void HabilitaDiferimento(const std::string& CodigoSituacaoTributaria, platform::ui::DBEdit& Edit, int Diferimento)
{
    if (Diferimento == -1 && !CodigoSituacaoTributaria.empty()) {
        const Variant valor = RetornaCampo("Talvo_fis.Situacao_Tributaria", "diferimento", "codigo_situacao_tributaria",
                                           "", CodigoSituacaoTributaria);
        Diferimento = valor.IsNull() ? 0 : valor.AsInteger();
    }
    if (Diferimento == 1) {
        Edit.Enabled = true;
        Edit.Color = ui::clWhite;
        return;
    }
    Edit.Enabled = false;
    // Clears the bound field as well, so a percentage entered earlier does not stay behind in a
    // control that can no longer be edited. The edit has to be bound to a field on this path.
    Edit.DataLink.Field()->SetAsFloat(0);
    Edit.Color = ui::clMenu;
}

// A tax value of 0 picks the column operacao_st_dief_sem, any other value operacao_st_dief. Null
// comes back when the column is empty or when the code does not belong to one of the given types.
Variant OperacaoSTNatureza(const std::string& TiposNatureza, double CodigoNatureza, double ValorImposto)
{
    Variant operacao = Variant::Null();
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add(" SELECT decode(:p_valorImposto, 0, o.operacao_st_dief_sem, o.operacao_st_dief) operacao_st_dief "
                    "FROM talvo_mat.natureza_operacao o WHERE o.tipo_natureza in (" +
                    TiposNatureza + ")" + " AND o.codigo_natureza_operacao = :p_codigo_natureza");
        q.ParamByName("p_valorImposto").SetAsFloat(ValorImposto);
        q.ParamByName("p_codigo_natureza").SetAsFloat(CodigoNatureza);
        q.Open();
        if (!q.IsEmpty())
            operacao = q.FieldByName("operacao_st_dief").AsVariant();
    });
    return operacao;
}

namespace {

// Works in a fixed order: the item's share of discount and expenses, its correction by cents, the
// base, then the tax. The three reference parameters are both input and output, so the caller's
// rate, reduction and base can change.
void CalculaICMS(double& AliquotaICMS, double& PercentualReducao, double& BaseICMS, ItemEntradaICMS& Item)
{
    Item.DescontoRateado = 0;
    Item.DespesasRateadas = 0;
    const double valorItem = Item.ValorMercadoria + Item.DescontoItem;
    // An invoice whose total is zero has nothing to share its discount and expenses over.
    const double percentualItem = Item.TotalProdutosServicos == 0 ? 0 : valorItem * 100 / Item.TotalProdutosServicos;

    // An item of 250 in a total of 1000 has 25 percent, so a discount of 10 on the invoice gives
    // it 2.50. Each share is rounded by itself, and the shares need not add up to the invoice's
    // amount.
    if (Item.DescontoNota > 0)
        Item.DescontoRateado = Arredonda(percentualItem * Item.DescontoNota / 100);
    if (Item.DespesasNota > 0)
        Item.DespesasRateadas = Arredonda(Item.DespesasNota * percentualItem / 100);
    // Has to come after the rounding, whose difference it corrects, and before the base, which
    // uses both shares.
    if (Item.AjustaRateio == 1)
        AjustaRateioItemEntrada(Item.DescontoRateado, Item.DespesasRateadas, Item.SequencialNotaEntrada,
                                Item.SequencialItemEntrada, Item.DespesasNota, Item.DescontoNota, valorItem);

    // Keeps a base that is already filled unless RecalculaBase is 1. An item value of zero or less
    // leaves the base as it came.
    const auto calculaBase = [&] {
        if (!(BaseICMS == 0 || Item.RecalculaBase == 1) || valorItem <= 0)
            return;
        // A fixed price above zero takes the place of the item's value under modality 1; the IPI,
        // expenses and freight are added to either.
        double bruto = (Item.ModalidadeBase == 1 && Item.ValorPauta > 0) ? Item.ValorPauta : valorItem;
        bruto += Item.ValorIPIBase + Item.DespesasRateadas + Item.Frete;
        if (Item.NaoConsideraDesconto != 1)
            bruto -= Item.DescontoRateado;
        // A gross of 200 with a reduction of 10 percent gives 20 off and a base of 180.
        const double reducao = Arredonda(bruto * PercentualReducao / 100);
        BaseICMS = Arredonda(bruto - reducao);
    };

    const bool transferencia = Item.TransferenciaOuRegimeEspecial == 1;
    // Type 1 fills the base and computes the tax only if CalculaValor asks for it. A transfer or
    // special regime of another type takes the base as it came and computes the tax in any case.
    if (Item.TipoTributacao == 1 || transferencia) {
        bool calculado = false;
        if (Item.TipoTributacao == 1) {
            calculaBase();
            if (Item.CalculaValor == 1) {
                const Variant pais = LeConfiguracao("codigo_pais_empresa");
                // For this country code the tax is contained in the price and is taken out of it.
                // At a rate of 10, a base of 110 is divided by 110 / 10 = 11, which gives a tax of
                // 10 and leaves a base of 100. A zero rate is handled apart because it would be
                // the divisor.
                if (!pais.IsNull() && pais.AsFloat() == 5860) {
                    const Variant indice = RetornaCampo("TALVO_MAT.NOTA_ENTRADA", "codigo_indice",
                                                        "sequencial_nota_entrada", "", Item.SequencialNotaEntrada);
                    const Variant moeda = LeConfiguracao("moeda_nacional");
                    // No decimals when the invoice's index is the national currency; two when it
                    // is another one or either setting is missing.
                    const int decimais = !indice.IsNull() && !moeda.IsNull() && indice == moeda ? 0 : 2;
                    BaseICMS = ArredondaDecimais(decimais, BaseICMS);
                    Item.ValorICMS = AliquotaICMS == 0
                                         ? 0
                                         : ArredondaDecimais(decimais, BaseICMS / ((AliquotaICMS + 100) / AliquotaICMS));
                    BaseICMS -= Item.ValorICMS;
                } else {
                    Item.ValorICMS = Arredonda(BaseICMS * AliquotaICMS / 100);
                }
                calculado = true;
            }
        } else {
            Item.ValorICMS = Arredonda(BaseICMS * AliquotaICMS / 100);
            calculado = true;
        }
        // Tied to a fresh calculation, so a tax value that was merely kept is not reduced again by
        // each call. A deferral of 50 percent turns 32.40 into 16.20.
        if (calculado)
            Item.ValorICMS *= 1 - Item.PercentualDiferimento / 100;
        return;
    }

    // The other types carry no tax. Rate and reduction are cleared before the base is computed, so
    // the base comes out unreduced.
    AliquotaICMS = 0;
    PercentualReducao = 0;
    calculaBase();
    if (Item.CalculaValor == 1)
        Item.ValorICMS = 0;
}

}

// CalculaICMS writes straight into the caller's variables, so when this throws they may already
// hold partial or invalid results and must not be saved.
void CalculaICMSItemEntrada(double& AliquotaICMS, double& PercentualReducao, double& BaseICMS, ItemEntradaICMS& Item)
{
    const auto invalido = [&] {
        return std::domain_error("Cálculo do ICMS do item " + text::FloatToStr(Item.SequencialItemEntrada) +
                                 " resultou em valor inválido; verifique alíquota, redução e valores da nota");
    };
    // The results are written into purchase items: an amount that is not a number never leaves, whether the
    // rounding meets it on the way or it comes out at the end.
    try {
        CalculaICMS(AliquotaICMS, PercentualReducao, BaseICMS, Item);
    } catch (const text::ConvertError&) {
        // Conversion errors get the same text as a result that is not finite, naming the item;
        // other exceptions pass through unchanged.
        throw invalido();
    }
    for (const double valor : {AliquotaICMS, PercentualReducao, BaseICMS, Item.DescontoRateado, Item.DespesasRateadas,
                               Item.ValorICMS})
        if (!std::isfinite(valor))
            throw invalido();
}

namespace {

// The amount over the items by value; while they do not yet make up the invoice's total, the part still to be
// entered stands as one more share that takes the rest, so no item takes what belongs to the items to come.
std::vector<double> SharesOf(double Amount, const std::vector<RateioItemEntrada>& Itens, double Total)
{
    // One zero per item, because RateiaItensEntrada reads the result by the index of the item.
    if (Amount <= 0)
        return std::vector<double>(Itens.size(), 0.0);
    std::vector<double> pesos;
    double soma = 0;
    for (const auto& item : Itens) {
        // An item with a negative value gets no share and does not lower the sum.
        pesos.push_back(std::max(item.Valor, 0.0));
        soma += pesos.back();
    }
    // Compared in cents, so a tiny remainder of floating-point addition does not pass for items
    // still to come.
    const bool completa = text::CompareCents(soma, Total) >= 0;
    if (!completa)
        pesos.push_back(Total - soma);
    // With 300 and 200 entered out of 1000, an amount of 10 is shared by the weights 300, 200 and
    // 500: the items get 3 and 2. The 5 of the extra share is dropped by the resize.
    auto partes = text::Apportion(Amount, pesos, completa ? text::Rest::ToLargest : text::Rest::ToLast);
    partes.resize(Itens.size());
    return partes;
}

}

// Unlike CalculaICMS, which sees one item, this has the whole list and can share without a later
// correction. An empty list or a total of zero or less leaves the items as they are, old shares
// included.
void RateiaItensEntrada(std::vector<RateioItemEntrada>& Itens, double TotalProdutosServicos, double DescontoNota,
                        double DespesasNota)
{
    if (Itens.empty() || TotalProdutosServicos <= 0)
        return;
    const auto descontos = SharesOf(DescontoNota, Itens, TotalProdutosServicos);
    const auto despesas = SharesOf(DespesasNota, Itens, TotalProdutosServicos);
    for (std::size_t i = 0; i < Itens.size(); ++i) {
        Itens[i].Desconto = descontos[i];
        Itens[i].Despesas = despesas[i];
    }
}

// Compares the invoice's discount and expenses with what the other stored items hold plus this
// item's new shares, and adds the difference to this item only if it is the largest. With a
// discount of 10.00, 6.66 on the others and 3.33 here, the missing 0.01 makes it 3.34.
void AjustaRateioItemEntrada(double& DescontoRateado, double& DespesasRateadas, double SequencialNotaEntrada,
                             double SequencialItemEntrada, double DespesasNota, double DescontoNota, double /*ValorItem*/)
{
    Variant diferencaDesconto = Variant::Null();
    Variant diferencaDespesas = Variant::Null();
    WithQuery(kBanco, [&](Query& q) {
        // OVER () repeats the total on every row, so reading the first row is enough.
        q.SQL().Add("SELECT :desconto_nota - (SUM(NVL(I.DESCONTO_NOTA, 0)) OVER () + :desconto) DIFERENCA_DESCONTO, ");
        q.SQL().Add("       :despesas_nota - (SUM(NVL(I.DESPESAS_ACESSORIAS, 0)) OVER () + :despesas) DIFERENCA_DESPESAS ");
        q.SQL().Add("  FROM TALVO_MAT.ITEM_ENTRADA I ");
        q.SQL().Add(" WHERE I.SEQUENCIAL_NOTA_ENTRADA = :nota ");
        // The item's own stored row may hold older shares; the new ones come in through :desconto
        // and :despesas instead.
        q.SQL().Add("   AND I.SEQUENCIAL_ITEM_ENTRADA <> :item ");
        q.SQL().Add("   AND (:desconto_nota > 0 OR :despesas_nota > 0) ");
        q.SQL().Add(" ORDER BY I.VALOR_TOTAL DESC ");
        q.ParamByName("desconto_nota").SetAsFloat(DescontoNota);
        q.ParamByName("despesas_nota").SetAsFloat(DespesasNota);
        q.ParamByName("desconto").SetAsFloat(DescontoRateado);
        q.ParamByName("despesas").SetAsFloat(DespesasRateadas);
        q.ParamByName("nota").SetAsFloat(SequencialNotaEntrada);
        q.ParamByName("item").SetAsFloat(SequencialItemEntrada);
        q.Open();
        // No other item, or nothing to share: the differences stay null, count as 0 and end the
        // routine below.
        if (q.IsEmpty())
            return;
        diferencaDesconto = q.FieldByName("DIFERENCA_DESCONTO").AsVariant();
        diferencaDespesas = q.FieldByName("DIFERENCA_DESPESAS").AsVariant();
    });
    // Whole cents keep floating-point residue from looking like a difference.
    const auto cents = [](const Variant& v) { return v.IsNull() ? 0 : text::ToCents(v.AsFloat()); };
    if (cents(diferencaDesconto) == 0 && cents(diferencaDespesas) == 0)
        return;
    bool maiorItem = false;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT I.SEQUENCIAL_ITEM_ENTRADA ");
        q.SQL().Add("  FROM TALVO_MAT.ITEM_ENTRADA I ");
        q.SQL().Add(" WHERE I.SEQUENCIAL_NOTA_ENTRADA = :nota ");
        q.SQL().Add(" ORDER BY I.VALOR_TOTAL DESC ");
        q.ParamByName("nota").SetAsFloat(SequencialNotaEntrada);
        q.Open();
        // Only the first item by value takes the difference; if each item did, it would be added
        // several times.
        maiorItem = !q.IsEmpty() && q.FieldByName("SEQUENCIAL_ITEM_ENTRADA").AsFloat() == SequencialItemEntrada;
    });
    if (!maiorItem)
        return;
    // Added in cents, so the corrected share is again an exact number of cents. The difference can
    // be negative and then lowers the share.
    DescontoRateado = text::FromCents(text::ToCents(DescontoRateado) + cents(diferencaDesconto));
    DespesasRateadas = text::FromCents(text::ToCents(DespesasRateadas) + cents(diferencaDespesas));
}

// The API is matched by any part of its name and the resource by its full name, both without
// regard to case. An API without a URL does not count.
bool RecursoIntegracaoConfigurado(const std::string& Api, const std::string& Recurso)
{
    bool configurado = false;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT COUNT(*) QUANTIDADE ");
        q.SQL().Add("  FROM TALVO_MAT.INTEGRACAO_API A ");
        q.SQL().Add("  JOIN TALVO_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API ");
        q.SQL().Add(" WHERE INSTR(UPPER(A.NOME), UPPER(:api)) > 0 ");
        q.SQL().Add("   AND UPPER(R.NOME_RECURSO) = UPPER(:recurso) ");
        q.SQL().Add("   AND A.URL IS NOT NULL ");
        q.ParamByName("api").SetAsString(Api);
        q.ParamByName("recurso").SetAsString(Recurso);
        q.Open();
        // COUNT returns a row even when nothing matches, so the field can be read without testing
        // for an empty result.
        configurado = q.FieldByName("QUANTIDADE").AsInteger() > 0;
    });
    return configurado;
}

// The rule itself lives in the database package; this only binds the values and hands back its
// number.
int LiberaVencimentoPagar(const std::string& NumeroTitulo, const std::string& UsuarioLiberado, double CodigoEmpresa,
                          double CodigoFornecedor, platform::text::DateTime DataVencimento)
{
    int liberacao = 0;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT talvo_fin.pkg_titulo_pagar.LiberacaoVencimentoPagar(:codigo_empresa, :codigo_fornecedor, "
                    ":numero_titulo, :usuario_liberado, :data_vencimento) liberacao FROM talvo.dual");
        q.ParamByName("codigo_empresa").SetAsFloat(CodigoEmpresa);
        q.ParamByName("codigo_fornecedor").SetAsFloat(CodigoFornecedor);
        q.ParamByName("numero_titulo").SetAsString(NumeroTitulo);
        q.ParamByName("usuario_liberado").SetAsString(UsuarioLiberado);
        q.ParamByName("data_vencimento").SetAsDateTime(DataVencimento);
        q.Open();
        liberacao = q.FieldByName("liberacao").AsInteger();
    });
    return liberacao;
}

// The database function does the formatting. The query reads from config_talvo, so an empty table
// gives an empty text.
std::string FormataNumeroTituloReceber(double NumeroTitulo, const std::string& Separador, const std::string& Formato,
                                       double CodigoEmpresa, double Parcela)
{
    std::string retorno;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT talvo_fin.pkg_titulo_receber.formatanumerotituloreceber(:p_codigo_empresa, "
                    ":p_numero_titulo, :p_parcela, :p_separador, :p_formato) retorno FROM talvo.config_talvo");
        q.ParamByName("p_codigo_empresa").SetAsFloat(CodigoEmpresa);
        q.ParamByName("p_numero_titulo").SetAsFloat(NumeroTitulo);
        q.ParamByName("p_parcela").SetAsFloat(Parcela);
        q.ParamByName("p_separador").SetAsString(Separador);
        q.ParamByName("p_formato").SetAsString(Formato);
        q.Open();
        if (!q.IsEmpty())
            retorno = q.FieldByName("retorno").AsString();
    });
    return retorno;
}

}
