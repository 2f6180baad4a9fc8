/*
 * Validates an imported note and runs its writing inside a database transaction. ValidaCabecalho
 * covers dates, category and the links the category demands; ImportaNota runs ValidaGrade over
 * lines, cost distribution, titles and partner, then calls the writing function it was given, and
 * commits or rolls back. Most checks return nothing: they stop the save by a message box followed
 * by an abort, or by an exception, and Perfil decides between the two in many of them. The checks
 * walk the shared in-memory tables and so move their current row. Some also leave values on the
 * form, such as SeqCategoriaEntrada, codFornec and CodigoCliente.
 */
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_ImportacaoXML.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

using namespace platform::ui;
using namespace U_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
using platform::db::Abort;
using platform::db::MemTable;
using platform::db::Query;
using platform::text::Variant;

namespace {

constexpr const char* kCaptionInformacao = ".:: Informação ::.";
// The three CFOP texts start with a blank because validaCfopEntrada puts "O CFOP informado " and
// the number in front of them.
constexpr const char* kCfopDentroEstado =
    " está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para utilização Dentro do Estado! "
    "Por favor, verifique!";
constexpr const char* kCfopForaEstado =
    " está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para utilização Fora do Estado! "
    "Por favor, verifique!";
constexpr const char* kCfopExportacao =
    " está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para utilização em Exportação! "
    "Por favor, verifique!";
constexpr const char* kFornecedorInativo =
    "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades!";

// The save's stop: the information box, the focus on the edit concerned when it can take it (a form driven
// unattended is not shown, the issue date of a document is read-only), then the silent abort.
[[noreturn]] void Para(const std::string& Texto, Control* Foco = nullptr)
{
    MessageBox(Texto, kCaptionInformacao, MB_OK | MB_ICONINFORMATION);
    if (Foco && Foco->CanFocus())
        Foco->SetFocus();
    Abort();
}

// A referenced document that blocks the save: its error box, then the silent abort.
[[noreturn]] void RecusaReferenciado(const std::string& Motivo, const std::string& Chave, const std::string& Acao)
{
    MessageBox(Motivo + "\rChave de acesso: " + Chave + "\r" + Acao, kCaptionInformacao, MB_OK | MB_ICONERROR);
    Abort();
}

// A line marked "S" is exempt from the required destination fields, the CFOP checks and the
// quantity check.
bool Marcada(MemTable& Grade) { return Grade.FieldByName("AgruparMaterial").AsString() == "S"; }

// Two amounts alike in cents, or in whole units where the profile compares so; a half goes to the even one.
bool MesmoValor(bool EmUnidades, double a, double b)
{
    using platform::text::ScaledDecimal;
    using platform::text::Tie;
    // Each amount is rounded on its own before the comparison, so nearness alone does not decide.
    // In whole units 1.6 and 2.4 both become 2 and match, while 2.4 and 2.6 become 2 and 3 and do
    // not. At a half, 2.5 becomes 2 and 3.5 becomes 4.
    const int casas = EmUnidades ? 0 : 2;
    return ScaledDecimal(a, casas, Tie::ToEven) == ScaledDecimal(b, casas, Tie::ToEven);
}

// Adds up what the callback returns for each row. An empty table gives 0, and the walk leaves the
// table at its end, so a caller cannot count on the row that was current before.
double Soma(MemTable& Tabela, const std::function<double(MemTable&)>& Parcela)
{
    double soma = 0;
    for (Tabela.First(); !Tabela.Eof(); Tabela.Next())
        soma += Parcela(Tabela);
    return soma;
}

}

bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::categoriaExigeOrdemCompra(double Categoria)
{
    const Variant obrigatorio = U_TALVO::PrimeiroValor(
        {"SELECT CT.OBRIGATORIO_ORDEM_COMPRA FROM TALVO_MAT.CATEGORIA_NOTA_ENTRADA CT WHERE "
         "CT.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA_ENTRADA"},
        {{"CATEGORIA_ENTRADA", Variant(Categoria)}});
    // A category that is not found, or whose flag is null, does not require a purchase order. Only
    // the value 1 does.
    return !obrigatorio.IsNull() && obrigatorio.AsFloat() == 1;
}

// Stops at the first failure, in the order entry date, issue date, category, links. The links come
// last because they need a category that is already known to be filled in.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ValidaCabecalho()
{
    const double categoria = platform::text::StrToFloatDef(edt_CategoriaEntrada->Text(), 0);
    // A blank or non-numeric category reads as 0 and leaves SeqCategoriaEntrada at its earlier
    // value. The check further down then refuses the save.
    if (categoria != 0)
        SeqCategoriaEntrada = Variant(categoria);
    const auto hoje = platform::text::Today();
    if (edt_Data->Text().empty())
        Para(Mensagem("Operação não realizada! Data Entrada deve ser informada"), edt_Data);
    // Today itself is accepted, only a later date is refused. The blank text is tested before
    // this, so the date is read from a filled edit.
    if (edt_Data->Date() > hoje)
        Para(Mensagem("Operação não realizada! Data Entrada não pode ser superior a data atual."), edt_Data);
    // One message serves both cases, a missing issue date and one in the future.
    if (edt_DataEmi->Text().empty() || edt_DataEmi->Date() > hoje)
        Para(Mensagem("Operação não realizada! Data Emissão não pode ser superior a data atual ou Data Emissão não informada."),
             edt_DataEmi);
    if (categoria == 0)
        Para(Mensagem("Operação não realizada! Categoria de Entrada deve ser informada."), edt_CategoriaEntrada);
    if (Perfil.ChecagensCategoria)
        ValidaVinculosCategoria(categoria);
}

// The orders, contract, livestock orders and reports the category asks for, the titles' supplier and the
// referenced documents.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ValidaVinculosCategoria(double categoria)
{
    // The visibility test comes first, so the category is looked up in the database only when the
    // order box is in use.
    if (gbOrdemCompra->Visible && categoriaExigeOrdemCompra(categoria) && RxMemoryOrdemCompra.IsEmpty())
        Para("Operação não realizada! Ordem de Compra deve ser preenchida, pois na Categoria Informada é Obrigatório.");
    if (contrato_despesa == 1) {
        if (platform::text::StrToIntDef(edtContrato->Text(), 0) == 0)
            Para("Operação não realizada! Contrato de Despesa deve ser preenchido, pois na Categoria Informada é "
                 "Obrigatório.");
        // An entry on the due date itself passes. With a due date of 10 May, an entry on 10 May is
        // accepted and one on 11 May is refused.
        if (edtDataVencimento->Date() < edt_Data->Date())
            Para("Operação não realizada! A data de entrada da nota não pode ser maior que a data de vencimento da "
                 "parcela do título do contrato");
    }
    if (ordem_compra_animais == 1 && RxMemoryOcAnimais.IsEmpty())
        Para("Operação não realizada! Uma Ordem de Compra de Animais deve ser informada, pois na Categoria Informada "
             "é Obrigatório.");
    if (solicita_boletim_ocorrencia == 1 && RxMemoryBO.IsEmpty())
        Para("Operação não realizada! Um Boletim de Ocorrência deve ser informado, pois na Categoria Informada é "
             "Obrigatório.");
    // Compares the supplier of the current title row with the note's. A difference is not an error
    // in itself: the user may confirm it, and any answer but Yes stops the save.
    if (!RxMTitulos.IsEmpty() && RxMTitulos.FieldByName("Fornecedor").AsFloat() != codFornecNf &&
        MessageBox("O Fornecedor informado no Título a Pagar é diferente do Fornecedor da Nota de Entrada.\rDeseja "
                   "realmente importar a nota, sendo o fornecedor do título diferente do fornecedor da nota?",
                   kCaptionInformacao, MB_YESNO | MB_ICONQUESTION) != IDYES)
        Para("Operação não realizada!");
    ValidaDocumentosReferenciados();
}

// Every document a CT-e refers to must already be in the system: an entry note ("E") in situation
// "F", an outgoing note ("S") in situation "I". The first one that fails stops the save and its
// access key is shown.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ValidaDocumentosReferenciados()
{
    auto& d = RxMemoryDocRelacionados;
    if (U_ImportacaoXML::TipoDocumentoXML != "CTe" || d.IsEmpty())
        return;
    for (d.First(); !d.Eof(); d.Next()) {
        const std::string chave = d.FieldByName("chaveacesso").AsString();
        auto& q = AbreNotaReferenciada(chave);
        // Tested before the type and situation are read, since those need a row.
        if (q.IsEmpty())
            RecusaReferenciado("Atenção! Não foi encontrada a Nota de Entrada ou Saída correspondente a Nota "
                               "informada em \"Documentos Referenciados\"!",
                               chave, "É necessário lança-la primeiro.");
        const std::string tipo = q.FieldByName("TIPO").AsString();
        const std::string situacao = q.FieldByName("SITUACAO").AsString();
        if (tipo == "E" && situacao != "F")
            RecusaReferenciado("Atenção! A Nota de Entrada correspondente a Nota informada em \"Documentos "
                               "Referenciados\" não está \"FECHADA\"!",
                               chave, "É necessário fechar essa nota primeiro.");
        if (tipo == "S" && situacao != "I")
            RecusaReferenciado("Atenção! A Nota de Saida correspondente a Nota informada em \"Documentos "
                               "Referenciados\" não está \"AUTORIZADA\"!",
                               chave, "É necessário verificar a situação da nota primeiro.");
    }
}

// The order matters: the lines are checked before the distribution and the titles, whose sums
// depend on them or on the note's total, and the partner comes last.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ValidaGrade()
{
    // Rows still being edited are posted first, so the walks below see what the user has just
    // typed.
    GravaLinha(RxMemoryData);
    GravaLinha(RxMDistribuicaoCusto);
    ValidaLinhasGrade();
    PreparaDistribuicao();
    if (Perfil.DistribuicaoObrigatoria)
        ValidaDistribuicaoAplicacaoDireta();
    ValidaValorTitulos();
    ValidaParceiro();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ValidaLinhasGrade()
{
    // The order of this list is the order in which missing fields are reported.
    static const std::vector<std::pair<const char*, const char*>> kParas = {
        {"ProdutoPara", "Existe campo Para do produto que deve ser informado."},
        {"CfopPara", "Existe campo Para do CFOP que deve ser informado."},
        {"IcmsPara", "Existe campo Para do ICMS que deve ser informado."},
        {"IpiPara", "Existe campo Para do IPI que deve ser informado."},
        {"CofinsPara", "Existe campo Para do Pis/Cofins que deve ser informado."},
    };
    auto& d = RxMemoryData;
    // Sorts the lines by product and mark. Nothing here restores the earlier index, so later walks
    // of the table follow this order too.
    d.SetIndexFieldNames("ProdutoPara;AgruparMaterial");
    const auto confere = [&](const char* Campo, const char* Texto) {
        if (Marcada(d) || !d.FieldByName(Campo).AsString().empty())
            return;
        if (!Perfil.MensagemEmCaixa)
            Para(Mensagem(Texto));
        Recusa(Mensagem(Texto), std::string(Campo) == "ProdutoPara" ? "informação" : "Informação");
    };
    if (Perfil.ParasPorColuna)
        for (const auto& [campo, texto] : kParas)
            for (d.First(); !d.Eof(); d.Next())
                confere(campo, texto);
    for (d.First(); !d.Eof(); d.Next()) {
        if (!Marcada(d)) {
            if (!Perfil.ParasPorColuna)
                for (const auto& [campo, texto] : kParas)
                    confere(campo, texto);
            if (Perfil.CfopDeEntrada)
                validaCfopEntrada();
            ValidaTamanhoCfop();
        }
        // This stands outside the test for marked lines, so a marked line also needs its outgoing
        // note when the form records returns of remittances.
        if (vRealizaApontamentoRetornoNotaRemessa == 1 && d.FieldByName("SequencialNotaSaida").IsNull())
            Para("Existe campo Nota Remessa que deve ser informado.");
    }
}

// Checks that the first digit of the destination CFOP suits the operation. The digit required
// comes either from the origin CFOP or from comparing the two states, and 0 means that nothing is
// required.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::validaCfopEntrada()
{
    auto& d = RxMemoryData;
    const std::string de = std::to_string(platform::text::StrToIntDef(d.FieldByName("CfopDe").AsString(), 0));
    const std::string paraGrade = d.FieldByName("CfopPara").AsString();
    // Passing through an integer turns a blank or non-numeric CFOP into "0" and drops leading
    // zeros. The text is therefore never empty and front() below has a character to read.
    const std::string para = std::to_string(platform::text::StrToIntDef(paraGrade, 0));
    int exigido = 0;
    if (U_ImportacaoXML::TipoDocumentoXML == "NFe" || Perfil.CfopPorDigito) {
        exigido = DigitoCfopEntrada(de);
    } else {
        // The exception is looked up only when the form allows interstate transport. A row for the
        // recipient's state and this category lifts the requirement altogether.
        const bool excecao =
            vPermiteTrasporteInterestadual == 1 &&
            !U_TALVO::PrimeiroValor({"select 1 from talvo_mat.categoria_excecao_uf_cfop e where UF = :UF and "
                                     "SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA"},
                                    {{"UF", Variant(UfDestinatario)},
                                     {"SEQUENCIAL_CATEGORIA_ENTRADA", Variant(edt_CategoriaEntrada->Text())}})
                 .IsNull();
        // With both states "SP" the digit required is 1, so 1353 passes and 2353 is refused. With
        // different states it is 2 and the result is reversed.
        if (!excecao)
            exigido = UF == UfDestinatario ? 1 : 2;
    }
    if (exigido == 0 || para.front() == static_cast<char>('0' + exigido))
        return;
    static const char* const kTextos[] = {kCfopDentroEstado, kCfopForaEstado, kCfopExportacao};
    // The texts are indexed by the digit minus one, so the digit has to lie between 1 and 3. The
    // message shows the CFOP as it stands in the grid, not the converted number.
    const std::string texto = "O CFOP informado " + paraGrade + kTextos[exigido - 1];
    if (Perfil.MensagemEmCaixa) {
        MessageDlg(texto, MsgDlgType::Warning, mbOK);
        Abort();
    }
    throw std::runtime_error(NumeroNota + " - " + texto);
}

// Counts characters only, under the profiles that check the CFOP by digit. "535" and a blank field
// are refused, while any text of four or more characters passes.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ValidaTamanhoCfop()
{
    const std::string cfop = RxMemoryData.FieldByName("CfopPara").AsString();
    if (!Perfil.CfopPorDigito || cfop.size() >= 4)
        return;
    MessageDlg(std::string(" - O Campo CFOP Para ") + cfop + " não pode ser menor que 4 dígitos.",
               MsgDlgType::Warning, mbOK);
    Abort();
}

// For each product with direct application, the cost distributed to it must equal the value of its
// lines. Products are collected first and then compared one at a time, so a product found in
// several lines is checked once.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ValidaDistribuicaoAplicacaoDireta()
{
    auto& d = RxMemoryData;
    std::vector<std::string> produtos;
    for (d.First(); !d.Eof(); d.Next()) {
        const std::string produto = d.FieldByName("ProdutoPara").AsString();
        if (d.FieldByName("AplicacaoDireta").AsInteger() == 1 &&
            std::find(produtos.begin(), produtos.end(), produto) == produtos.end())
            produtos.push_back(produto);
    }
    for (const std::string& produto : produtos) {
        // Adds up every line of the product, including those without the direct application flag.
        // Lines of 100 and 50 for one product therefore need a distribution of 150. The ICMS ST is
        // added only where the profile counts it.
        const double itens = Soma(d, [&](MemTable& t) {
            const double st = Perfil.DistribuicaoComST ? t.FieldByName("ValorIcmsST").AsFloat() : 0.0;
            return t.FieldByName("ProdutoPara").AsString() == produto
                       ? t.FieldByName("ProdutoValorLiquido").AsFloat() + st
                       : 0.0;
        });
        // Set before the loop that calls RxMDistribuicaoCustoAuxFilterRecord, because that call
        // passes the line and not the product.
        CodigoProdutoAux = platform::text::StrToFloatDef(produto, 0);
        // Walking the items filters the grid's distribution on the current one's product: the filter goes.
        RxMDistribuicaoCusto.SetFiltered(false);
        double distribuido = 0;
        // Lines without a value are skipped and add nothing to the distributed amount.
        for (const LinhaDistribuicao& linha : RxMDistribuicaoCustoAux)
            if (RxMDistribuicaoCustoAuxFilterRecord(linha) && !linha.Valor.IsNull())
                distribuido += linha.Valor.AsFloat();
        if (MesmoValor(Perfil.ComparaEmUnidades, itens, distribuido))
            continue;
        const std::string textoItens = platform::text::FloatToStr(itens);
        const std::string textoDistribuido = platform::text::FloatToStr(distribuido);
        // The box names only the product, while the exception also carries the note's number and
        // both amounts.
        if (Perfil.MensagemEmCaixa) {
            MessageDlg("Valor da Distribuição Financeira não confere com os itens da nota. Item:" + produto,
                       MsgDlgType::Warning, mbOK);
            Abort();
        }
        throw std::runtime_error(NumeroNota + " - Valor da Distribuição Financeira " + textoDistribuido +
                                     " não confere com os itens da nota. Item:" + produto + " = " + textoItens);
    }
}

// Titles are optional, so an empty table passes. When there are any, each needs a value and
// together they must match the note's total.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ValidaValorTitulos()
{
    if (RxMTitulos.IsEmpty())
        return;
    // A title without a value would be written as a payable of none.
    const double semValor = Soma(RxMTitulos, [](MemTable& t) { return t.FieldByName("Valor").IsNull() ? 1.0 : 0.0; });
    // The sum counts 1 for each title without a value, so anything above 0 means there is at least
    // one. This is tested before the totals, so the missing value is reported rather than the
    // difference it causes.
    if (semValor > 0)
        ParaNaCaixa("Existe título sem valor informado.");
    const double titulos = Soma(RxMTitulos, [](MemTable& t) { return t.FieldByName("Valor").AsFloat(); });
    // The note's total, net of discounts: a real note's duplicatas add up to it, not to the gross items.
    const double nota = platform::text::StrToFloatDef(platform::text::StringReplace(ValorTotal, ".", ","), 0);
    // The total was parsed after its decimal point became a comma, "1500.00" being read as
    // "1500,00". A text that cannot be parsed counts as 0, and titles of any real amount then fail
    // here.
    if (!MesmoValor(Perfil.ComparaEmUnidades, titulos, nota))
        ParaNaCaixa("Valor dos Títulos não confere com os itens da nota.");
}

// A stop of the titles: the earlier forms' box is captioned "Informação".
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ParaNaCaixa(const std::string& Texto)
{
    if (!Perfil.MensagemEmCaixa)
        Para(Mensagem(Texto));
    Recusa(Mensagem(Texto), "Informação");
}

// An inactive supplier: the earlier forms' error dialog ends with a blank, the current form raises the note's text.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RecusaFornecedorInativo(const std::string& Final)
{
    if (Perfil.MensagemEmCaixa) {
        MessageDlg(std::string(kFornecedorInativo) + " ", MsgDlgType::Error, mbOK);
        Abort();
    }
    throw std::runtime_error(NumeroNota + " - " + kFornecedorInativo + Final);
}

bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CategoriaMarcada(const char* Campo) const
{
    // A flag the form's category statement does not read is not set.
    const platform::db::Field* flag = q_CategoriaEntrada.FindField(Campo);
    return flag && flag->AsInteger() == 1;
}

// Finds the partner's code from the entity: a client for a return category, a supplier for the
// others. The code found is kept on the form, and the entity must then be active in either case.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ValidaParceiro()
{
    const std::vector<std::pair<std::string, Variant>> entidade = {{"ID_ENTIDADE", Variant(IdEntidade)}};
    if (!CategoriaMarcada("DEVOLUCAO")) {
        const Variant fornecedor = U_TALVO::PrimeiroValor(
            {"SELECT CODIGO_FORNECEDOR FROM TALVO_MAT.FORNECEDOR WHERE ID_ENTIDADE = :ID_ENTIDADE"}, entidade);
        if (fornecedor.IsNull()) {
            // Cleared before the refusal, which leaves the method, so the form does not keep the
            // code of an earlier supplier.
            if (Perfil.LimpaFornecedorRecusado)
                codFornec = 0;
            RecusaPerfil("Atenção! Para notas de entrada a entidade cadastrada deve ser um Fornecedor.", "Informação",
                         NumeroNota + " - Atenção! Para notas de entrada a entidade cadastrada deve ser um Fornecedor.");
        }
        codFornec = codigo_fornecedor = fornecedor.AsFloat();
    } else {
        const Variant cliente = U_TALVO::PrimeiroValor(
            {"SELECT CODIGO_CLIENTE FROM TALVO_FIN.CLIENTE WHERE ID_ENTIDADE = :ID_ENTIDADE"}, entidade);
        if (cliente.IsNull())
            RecusaPerfil("Atenção! Para notas de devolução a entidade cadastrada deve ser um Cliente.", "Informação",
                         NumeroNota + " - Atenção! Para notas de devolução a entidade cadastrada deve ser um Cliente.");
        CodigoCliente = cliente.AsFloat();
    }
    // Placed after both branches, so a missing registration is reported before an inactive one.
    if (U_TALVO::EntidadeAtiva(IdEntidade) == 0)
        RecusaFornecedorInativo("");
}

// Checks the current line only and does not move in the table, so the caller must stand on the
// line in question.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ValidaQuantidadeItem()
{
    auto& d = RxMemoryData;
    const bool vazia = d.FieldByName("QuantidadeConvertida").IsNull();
    // A null quantity and a zero are different here. In a complement note a zero passes, while a
    // null is refused where the profile asks for it.
    const bool complementoRecusa = Perfil.QuantidadeVaziaEmComplemento && vazia;
    // A line passes when any one of these holds: a return under a profile that asks no quantity
    // there, a complement note not caught above, a marked line, or a quantity other than zero.
    if ((CategoriaMarcada("DEVOLUCAO") && !Perfil.QuantidadeEmDevolucao) ||
        (CategoriaMarcada("NOTA_COMPLEMENTO") && !complementoRecusa) || Marcada(d) ||
        (!vazia && d.FieldByName("QuantidadeConvertida").AsFloat() != 0))
        return;
    const std::string texto = std::string(Perfil.PrefixoMensagem) +
                              "Atenção! Existem itens sem quantidade informada!\r\nPara gravar o item é necessário "
                              "que a quantidade esteja preenchida! Por Favor Verifique os itens!";
    if (!Perfil.MensagemEmCaixa)
        throw std::runtime_error(texto);
    MessageBox(texto, "Informação", MB_OK | MB_ICONINFORMATION);
    Abort();
}

// The warehouse is allowed when a stock row exists for the pair. The refusal has two forms: a box
// and a false result for the user, or an exception in automatic mode. A caller must therefore test
// the result and also expect the exception.
bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::validaAlmoxarifadoMaterial(double Material, double Almoxarifado)
{
    if (!U_TALVO::PrimeiroValor({"select 1 from talvo_mat.estoque where codigo_almoxarifado = :codigo_almoxarifado "
                                 "and codigo_material = :codigo_material"},
                                {{"codigo_almoxarifado", Variant(Almoxarifado)}, {"codigo_material", Variant(Material)}})
             .IsNull())
        return true;
    const std::string texto = "ATENÇÃO: O almoxarifado " + platform::text::FloatToStr(Almoxarifado) +
                              " não está permitido para o material/produto " + platform::text::FloatToStr(Material) +
                              "!\r\nVerifique no Cadastro de Materiais, aba Estoque, os almoxarifados permitidos.";
    if (Automatica())
        throw std::runtime_error(texto);
    MessageBox(texto, kCaptionInformacao, MB_OK | MB_ICONINFORMATION);
    return false;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::validaUnidadeMedida(const std::string& Unidade)
{
    if (U_TALVO::PrimeiroValor(
            {"SELECT 1 FROM talvo_mat.unidade_medida WHERE codigo_unidade_medida = :codigo_unidade_medida"},
            {{"codigo_unidade_medida", Variant(Perfil.UnidadeComoLida ? Unidade : platform::text::UpperCase(Unidade))}})
            .IsNull())
        RecusaPerfil("Unidade de Medida informada não existe! Por Favor verifique!", "Nota Entrada",
                     "Unidade de Medida informada não existe! Por Favor verifique!");
}

// Refuses the note if the supplier of any title is inactive. The walk leaves the title table at
// its end.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ValidaFornecedoresTitulos()
{
    auto& t = RxMTitulos;
    for (t.First(); !t.Eof(); t.Next()) {
        const Variant entidade = U_TALVO::RetornaCampo("TALVO_MAT.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR", "",
                                                       Variant(t.FieldByName("Fornecedor").AsFloat()));
        // A supplier without an entity is asked about as entity 0.
        if (U_TALVO::EntidadeAtiva(entidade.IsNull() ? 0 : entidade.AsFloat()) == 0)
            RecusaFornecedorInativo(" ");
    }
}

// Compares the amounts already recorded for the note's instalments with the note's total. Only
// payables without a tax entry are counted, as the query keeps rows whose
// SEQUENCIAL_TRIBUTACAO_ENTRADA is null.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ValidaValorPagoNota(double SequencialNotaEntrada)
{
    // SUM without grouping returns one row even when nothing matches, and NVL turns its null into
    // 0. A note without instalments therefore arrives below as 0.
    const Variant pago = U_TALVO::PrimeiroValor(
        {"SELECT /*PRG #1754*/ NVL(SUM(VN.VALOR_PAGO),0) VALOR FROM TALVO_MAT.VENCIMENTOS_NOTA VN, "
         "TALVO_FIN.TITULO_PAGAR TP WHERE VN.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR AND "
         "TP.SEQUENCIAL_TRIBUTACAO_ENTRADA IS NULL AND VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"},
        {{"SEQUENCIAL_NOTA_ENTRADA", Variant(SequencialNotaEntrada)}});
    if (pago.IsNull())
        return;
    // With a total of 0 and nothing recorded the note is refused here. With a total of 100, a sum
    // of 0 or 100 passes, and 120 is refused by the next test.
    if (pago.AsFloat() == 0 && nValotTotalNF == 0)
        throw std::runtime_error(
            NumeroNota + "Atenção! Não é possível adicionar título, pois o valor total da nota é igual a zero!");
    if (pago.AsFloat() > nValotTotalNF)
        throw std::runtime_error(NumeroNota + "Atenção! Não é possível adicionar título, pois a somatória dos títulos "
                                              "é superior ao valor total da nota!");
}

// Runs the checks and the caller's writing as one unit: either both succeed and are committed, or
// the database is rolled back and the error goes on to the caller.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ImportaNota(const std::function<void()>& Escrita)
{
    auto& banco = q_CategoriaEntrada.GetDatabase();
    // A transaction that is already open is joined rather than nested. The commit or rollback
    // below then ends that one too, including whatever was done in it before this call.
    if (!banco.InTransaction())
        banco.StartTransaction();
    try {
        // The checks run inside the try block and before the writing, so an exception from them
        // takes the same rollback road as a failed write.
        ValidaGrade();
        Escrita();
        // Asked again because the writing function has access to run its own commit or rollback,
        // and there may be no transaction left to end.
        if (banco.InTransaction())
            banco.Commit();
    } catch (const std::exception& e) {
        if (banco.InTransaction())
            banco.Rollback();
        // Called before any of the throws below, so that every road out of this handler passes
        // through it.
        DesfazDistribuicaoDaGravacao();
        // The profile's text selects one of three endings. A null pointer passes the original
        // exception on with its type, a filled text is put before the error's message, and an
        // empty text gives the general message with the note's number. The last two raise a
        // runtime_error, so callers no longer see the original type.
        if (!Perfil.ErroImportacao)
            throw;
        if (*Perfil.ErroImportacao)
            throw std::runtime_error(std::string(Perfil.ErroImportacao) + e.what());
        throw std::runtime_error("Erro ao importar nota " + NumeroNota + " - " + e.what());
    }
}
