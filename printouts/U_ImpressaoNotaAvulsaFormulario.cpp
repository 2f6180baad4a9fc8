/*
 * Builds the header and items queries of loose invoices, gives each note its form number and
 * prints it over as many forms as its items need. Executa opens the header query and the print
 * job, then calls ImprimeNota for each row, with a page change between notes. ImprimeNota settles
 * the number, forecasts the item lines, prints header, titles, items and foot in that order, and
 * then marks the note as printed. The current line, the line counts and the running total are
 * members shared by the item methods, and VerificaQuebraPagina uses them to decide when to move to
 * a continuation form. Layouts derive from Formulario and change the steps through its virtual
 * methods and Parametros.
 */
#include "printouts/U_ImpressaoNotaAvulsaFormulario.h"

#include "core/U_DataModule_Library.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/print/PrintContext.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"

#include <algorithm>


namespace U_ImpressaoNotaAvulsaFormulario {

using platform::db::Query;
using namespace platform::print;
using namespace platform::text;

namespace {

std::string Primeira(const char* Palavra, const char* Etiqueta, const char* Resto)
{
    return std::string(Palavra) + " " + (*Etiqueta ? std::string(Etiqueta) + " " : std::string()) + Resto;
}

}

std::string SqlCabecalho(const Consultas& C)
{
    Query q;
    // Each piece of the select list carries its own trailing comma, so an optional column can be
    // dropped without touching its neighbours. The last column before FROM must end without one.
    q.SQL().Add(Primeira("SELECT", C.etiqueta, "NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA.NOTA_SAIDA, "));
    q.SQL().AddStrings(
        {"NOTA_SAIDA.SEQUENCIAL_PEDIDO, NOTA_SAIDA.CODIGO_FORNECEDOR, NOTA_SAIDA.ESPECIE, NOTA_SAIDA.SERIE, ",
         "NOTA_SAIDA.DATA_SAIDA, NOTA_SAIDA.DATA_EMISSAO, NOTA_SAIDA.TOTAL_PRODUTOS, NOTA_SAIDA.VALOR_TOTAL, ",
         "NOTA_SAIDA.OBSERVACOES, NOTA_SAIDA.DESCONTO, NOTA_SAIDA.FRETE, "});
    if (C.substituicao)
        q.SQL().Add("NOTA_SAIDA.aliquota_frete, ");
    q.SQL().AddStrings(
        {"NOTA_SAIDA.DESPESAS_ACESSORIAS, ",
         "NOTA_SAIDA.OBSERVACOES_LIVROS_FISCAIS, NOTA_SAIDA.OBSERVACOES_CORPO, NOTA_SAIDA.OBSERVACOES_ADICIONAIS, ",
         "NOTA_SAIDA.QUANTIDADE_VOLUMES, NOTA_SAIDA.ESPECIE_VOLUMES, NOTA_SAIDA.MARCA, NOTA_SAIDA.SITUACAO, "});
    if (C.propriedade_produtor)
        q.SQL().Add("NOTA_SAIDA.ID_PROPRIEDADE_RURAL, ");
    q.SQL().AddStrings(
        {"NOTA_SAIDA.PRORROGACAO_VENCIMENTO, NOTA_SAIDA.DESCONTO_VALOR, NOTA_SAIDA.SEQUENCIAL_ROMANEIO, ",
         "DECODE(NOTA_SAIDA.TIPO_FRETE, 'C','1','2') TIPO_FRETE, ",
         "NOTA_SAIDA.SEQUENCIAL_LANCAMENTO, NOTA_SAIDA.PESO_BRUTO, NOTA_SAIDA.PESO_LIQUIDO, NOTA_SAIDA.CODIGO_EMPRESA, "});
    q.SQL().Add(C.nome_com_codigo ? "ENTIDADE.CODIGO_ENTIDADE ||' - '|| ENTIDADE.NOME NOME_CLIENTE, "
                                  : "ENTIDADE.NOME NOME_CLIENTE, ");
    q.SQL().AddStrings(
        {"CLIENTE.CODIGO_CLIENTE, CLIENTE.SEQUENCIAL_MODELO_ROTULO, CLIENTE.SEQUENCIAL_REGIAO_VENDA, ",
         "CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CLIENTE.NOME_FANTAZIA, "});
    // A note without a rural property shows the entity's address and number, any other the
    // property's. endereco_propriedade goes into the statement as raw SQL, so it must be one
    // complete expression over the joined tables.
    q.SQL().Add(std::string("DECODE(NOTA_SAIDA.ID_PROPRIEDADE_RURAL,NULL,ENTIDADE.ENDERECO ||' '|| ENTIDADE.NUMERO,") +
                (C.propriedade_produtor ? "PROPRIEDADE_RURAL.ENDERECO ||' '||PROPRIEDADE_RURAL.NUMERO"
                                        : C.endereco_propriedade) +
                ") ENDERECO_CLIENTE, ");
    // The district comes back empty for a note with a rural property, and the header then prints
    // nothing there. Under METODO_C the TRANSLATE drops dots, dashes and slashes, so 12.345/6-7
    // becomes 1234567; entities of state EX get a blank document.
    q.SQL().AddStrings(
        {"DECODE(NOTA_SAIDA.ID_PROPRIEDADE_RURAL,NULL,ENTIDADE.BAIRRO, '') BAIRRO_CLIENTE, ",
         "(CASE WHEN CONFIG_TALVO.CALCULO_FATURAMENTO = 'METODO_C' ",
         "THEN DECODE(ENTIDADE.UF,'EX','',TRANSLATE(ENTIDADE.CPF_CNPJ,'0123456789.-/','0123456789')) ",
         "ELSE DECODE(CLIENTE.UF,'EX','',CLIENTE.CGC) END) CGC_CLIENTE, ",
});
    // The alias differs between the two variants: INSCRICAO_CLIENTE for the producer registration,
    // INSCRICAO_ESTADUAL_CLIENTE otherwise. Code that reads the column has to use the name that
    // belongs to its variant.
    q.SQL().Add(C.propriedade_produtor
                    ? "DECODE(NOTA_SAIDA.ID_PROPRIEDADE_RURAL,NULL,DECODE(ENTIDADE.UF,'EX','',ENTIDADE.RG_INSCRICAO),"
                      "PROPRIEDADE_RURAL.INSCRICAO_PRODUTOR) INSCRICAO_CLIENTE, "
                    : "DECODE(NOTA_SAIDA.ID_PROPRIEDADE_RURAL,NULL,DECODE(ENTIDADE.UF,'EX','',ENTIDADE.RG_INSCRICAO),"
                      "PROPRIEDADE_RURAL.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_CLIENTE, ");
    q.SQL().AddStrings(
        {"CLIENTE.E_MAIL, DECODE(ENTIDADE.UF,'EX','',ENTIDADE.FONE) FONE_CLIENTE, CLIENTE.FAX FAX_CLIENTE, ",
         "CLIENTE.CEP_COBRANCA, ",
         "DECODE(NOTA_SAIDA.ID_PROPRIEDADE_RURAL,NULL,ENTIDADE.CIDADE, C.DESCRICAO) CIDADE_CLIENTE, ",
         "CLIENTE.CIDADE_COBRANCA, CLIENTE.CAIXA_POSTAL, ",
         "CLIENTE.ENDERECO_COBRANCA ||' '|| CLIENTE.NUMERO_COBRANCA ENDERECO_COBRANCA, ",
         "CLIENTE.BAIRRO_COBRANCA, CLIENTE.UF_COBRANCA, ",
         "DECODE(NOTA_SAIDA.ID_PROPRIEDADE_RURAL,NULL,DECODE(ENTIDADE.UF,'EX','',ENTIDADE.CEP),"
         "PROPRIEDADE_RURAL.CEP) CEP_CLIENTE, ",
         "CLIENTE.E_MAIL_COBRANCA, CLIENTE.FONE_COBRANCA, CLIENTE.FAX_COBRANCA, CLIENTE.CAIXA_POSTAL_COBRANCA, ",
         "CLIENTE.TIPO_PESSOA, ",
         "DECODE(NOTA_SAIDA.ID_PROPRIEDADE_RURAL,NULL,DECODE(ENTIDADE.UF,'EX','',ENTIDADE.UF),C.UF) UF_CLIENTE, ",
         "CLIENTE.CGC_MATRIZ, CLIENTE.CODIGO_CONTA_CONTABIL, CLIENTE.SUFRAMA, CLIENTE.LIMITE_CREDITO, ",
         "CLIENTE.PONTO_REFERENCIA, TIPO_CLIENTE.DESCRICAO RAMO_ATIVIDADE, ",
         "TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA, ",
         "(CASE WHEN TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA IS NULL THEN 'O PROPRIO' "
         "ELSE TRANSPORTADORA.RAZAO_SOCIAL END) RAZAO_SOCIAL_TRANSPORTADORA, ",
         "TRANSPORTADORA.ENDERECO ||' '|| TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA, ",
         "TRANSPORTADORA.BAIRRO BAIRRO_TRANSPORTADORA, TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA, ",
         "TRANSPORTADORA.CEP CEP_TRANSPORTADORA, TRANSPORTADORA.UF UF_TRANSPORTADORA, ",
         "TRANSPORTADORA.CGC CGC_TRANSPORTADORA, TRANSPORTADORA.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP, ",
         "TRANSPORTADORA.TELEFONE FONE_TRANSPORTADORA, TRANSPORTADORA.FAX FAX_TRANSPORTADORA, ",
         "NOTA_SAIDA.PLACA_VEICULO, NOTA_SAIDA.OBSERVACOES_CORPO OBSERVACAO_NOTA, ",
         "CATEGORIA_PEDIDO.DESCRICAO DESCRICAO_CATEGORIA, ",
         "TALVO_VEN.CODIGO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO, ",
         "TALVO_VEN.DESCRICAO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) DESCRICAO_NATUREZA_OPERACAO, ",
         "TALVO_FIS.ALIQUOTA_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) ALIQUOTA_ICMS, ",
         "TALVO_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS, ",
         "TALVO_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS, "});
    // Each service item adds its own share: 200.00 at an ISS of 5 adds 10.00. The sum is null for
    // a note without service items.
    if (C.valor_iss)
        q.SQL().Add("(SELECT SUM(VALOR_TOTAL * (ISS/100)) FROM TALVO_MAT.ITEM_NOTA_SERVICO "
                    "WHERE SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) VALOR_ISS, ");
    // When the function returns 0 the IPI stored in the note is used instead. This is the last
    // column unless the substitution pair follows, so the comma depends on the same flag as the
    // block below.
    q.SQL().Add(std::string("DECODE(TALVO_FIS.VALOR_IPI(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA),0,NOTA_SAIDA.VALOR_IPI,"
                            "TALVO_FIS.VALOR_IPI(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA)) VALOR_TOTAL_IPI") +
                (C.substituicao ? ", " : " "));
    if (C.substituicao)
        q.SQL().AddStrings(
            {"TALVO_FIS.BASE_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS_SUBSTITUICAO, ",
             "TALVO_FIS.VALOR_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS_SUBSTITUICAO "});
    // The rural property table is taken from a different schema in each variant, under the same
    // table name, so the joins below serve both.
    q.SQL().Add(std::string("FROM TALVO_MAT.NOTA_SAIDA, TALVO_FIN.CLIENTE, TALVO_VEN.TRANSPORTADORA, "
                            "TALVO_VEN.CATEGORIA_PEDIDO, TALVO.CONFIG_TALVO, TALVO_VEN.ENTIDADE, TALVO_FIN.TIPO_CLIENTE, ") +
                (C.propriedade_produtor ? "TALVO_PEC" : "TALVO_AGR") + ".PROPRIEDADE_RURAL, ");
    // Carrier, customer type, rural property, its town and the entity are outer joined, so a note
    // lacking them still prints; customer and order category are required. CONFIG_TALVO has no
    // join condition, so a note comes back once only while that table holds a single row. The
    // notes are those whose keys stand in CLAUSULA_IN under key 0, which must be filled before the
    // query opens.
    q.SQL().AddStrings(
        {"TALVO_FIN.CEP CEP, TALVO_FIN.CIDADE C ",
         "WHERE CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ",
         "AND TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) = NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA ",
         "AND CLIENTE.SEQUENCIAL_TIPO_CLIENTE = TIPO_CLIENTE.SEQUENCIAL_TIPO_CLIENTE (+) ",
         "AND NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO = CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO ",
         "AND NOTA_SAIDA.ID_PROPRIEDADE_RURAL = PROPRIEDADE_RURAL.ID_PROPRIEDADE_RURAL (+) ",
         "AND PROPRIEDADE_RURAL.CEP = CEP.CEP (+) ",
         "AND CEP.CODIGO_CIDADE = C.ID_CIDADE (+) ",
         "AND CLIENTE.ID_ENTIDADE = ENTIDADE.ID_ENTIDADE (+) ",
         "AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0) ",
         "AND NOTA_SAIDA.ORIGEM = 'M' "});
    return q.SQL().Text();
}

std::string SqlItens(const Consultas& C)
{
    Query q;
    q.SQL().Add(Primeira("SELECT", C.etiqueta, "NS.CODIGO_PRODUTO, NS.DESCRICAO, "));
    // Items in unit '0' come back with quantity and unit value 0, while their total stays as
    // stored.
    q.SQL().AddStrings({"DECODE(NS.CODIGO_UNIDADE_MEDIDA,'0',0,NS.QUANTIDADE) QUANTIDADE, NS.PESO, ",
                        "DECODE(NS.CODIGO_UNIDADE_MEDIDA,'0',0,NS.VALOR_UNITARIO) VALOR_UNITARIO, ",
                        "NS.VALOR_TOTAL, NS.INSS, NS.IRRF, NS.IPI, NS.ICMS, NS.CODIGO_SITUACAO_TRIBUTARIA, ",
                        "NS.CODIGO_UNIDADE_MEDIDA, P.OBSERVACAO, M.UTILIZA_LOTE_VALIDADE, "});
    q.SQL().Add(C.tipo_item ? "NS.TIPO, L.DESCRICAO NOME_LINHA " : "L.DESCRICAO NOME_LINHA ");
    // The product, material and product line are outer joined, so an item without a product code
    // still appears. The parameter name must match parametro_itens, which ImprimeNota binds.
    q.SQL().AddStrings({"FROM TALVO_MAT.ITEM_NOTA_SERVICO NS, TALVO_VEN.PRODUTO P, TALVO_MAT.V_MATERIAL M, TALVO_VEN.LINHA L ",
                        "WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA ",
                        "AND P.CODIGO_PRODUTO (+) = NS.CODIGO_PRODUTO ",
                        "AND M.CODIGO_MATERIAL (+) = P.CODIGO_MATERIAL ",
                        "AND L.SEQUENCIAL_LINHA (+) = P.SEQUENCIAL_LINHA "});
    q.SQL().Add(C.tipo_item ? "ORDER BY NS.TIPO, NS.SEQUENCIAL_ITEM_NOTA_SERVICO"
                            : "ORDER BY NS.SEQUENCIAL_ITEM_NOTA_SERVICO");
    return q.SQL().Text();
}

// Fills the shared marking block's options for the numbering case: the block writes the number
// and, with ComUf, the state as well.
std::vector<std::string> LinhasNumeracao(const char* Etiqueta, bool ComUf)
{
    U_ImpressaoNotaAvulsa::Marcacao m;
    // The block options keep bare pointers into these two strings, so both must stay alive until
    // LinhasMarcacao returns.
    const std::string nota = Primeira("UPDATE", Etiqueta, "TALVO_MAT.NOTA_SAIDA");
    const std::string sequencia = Primeira("UPDATE", Etiqueta, "TALVO_MAT.NOTA_SAIDA_SEQUENCIA");
    m.atualiza_nota = nota.c_str();
    m.atualiza_sequencia = sequencia.c_str();
    m.com_numero = true;
    m.com_uf = ComUf;
    // The step commits, or the caller's own transaction does.
    m.sem_commit = true;
    return U_ImpressaoNotaAvulsa::LinhasMarcacao(m);
}

namespace {

// Ends the transaction the numbering step started, and only that one.
class TransacaoPropria {
public:
    // Ownership is settled here once: the guard starts a transaction only when none is open, and
    // otherwise its destructor and Commit() leave the caller's transaction alone.
    explicit TransacaoPropria(platform::db::Database& Banco) : banco_(Banco), propria_(!Banco.InTransaction())
    {
        if (propria_)
            banco_.StartTransaction();
    }
    // Covers the exits by exception, where Commit() was not reached. It also runs after a
    // successful Commit(), because propria_ keeps its value.
    ~TransacaoPropria()
    {
        if (propria_)
            banco_.RollbackFromGuard();
    }
    TransacaoPropria(const TransacaoPropria&) = delete;
    TransacaoPropria& operator=(const TransacaoPropria&) = delete;
    void Commit()
    {
        // The transaction may already have ended by the time this is called, so the open state is
        // checked again before committing.
        if (propria_ && banco_.InTransaction())
            banco_.Commit();
    }

private:
    platform::db::Database& banco_;
    bool propria_;
};

}

// Reads the next number, writes it into the note and returns it. A failure in between throws, and
// the guard then undoes the step if it started the transaction itself.
double NumeraNota(double Empresa, double Sequencial, const char* Etiqueta, bool PulaZeros,
                  const std::optional<std::string>& Uf)
{
    // Must come before the number is read, so that reading it and writing it back happen in one
    // transaction.
    TransacaoPropria transacao(DataModule_Library->Database1);
    const double proxima = KitImpressao::ProximoNumeroFormulario(Empresa, Etiqueta);
    const double numero = PulaZeros ? KitImpressao::RegraSeisDigitos(proxima) : proxima;
    Query bloco("Q_Numeracao", "Data_Base");
    for (const std::string& linha : LinhasNumeracao(Etiqueta, Uf.has_value())) bloco.SQL().Add(linha);
    bloco.ParamByName("nota").SetAsFloat(numero);
    // The block names the UF parameter only when LinhasNumeracao was asked for it, so the binding
    // depends on the same condition.
    if (Uf)
        bloco.ParamByName("UF").SetAsString(*Uf);
    bloco.ParamByName("empresa").SetAsFloat(Empresa);
    bloco.ParamByName("sequencial_nota_saida").SetAsFloat(Sequencial);
    bloco.ExecSQL();
    transacao.Commit();
    return numero;
}

// The printer and the parameters are kept as references and must outlive this object; a temporary
// Parametros would leave Pa_ dangling.
Formulario::Formulario(Componente* Dono, TRDprint& P, const Parametros& Pa) : dono_(Dono), P_(P), Pa_(Pa) {}

void Formulario::Executa()
{
    // Without a print context, or with its dialog not confirmed, the run ends silently before a
    // query is opened or a note numbered.
    if (Pa_.dialogo) {
        const platform::print::PrintContext* contexto = platform::print::ContextOf(dono_);
        if (!contexto || !contexto->print_dialog_confirmed)
            return;
    }
    // Shared by the two possible moments of opening. The SQL comes from the virtual
    // ConsultaCabecalho, so a layout can replace the statement without changing the run.
    const auto abre_cabecalho = [&] {
        Q_ = std::make_unique<Query>("Q_NotaAvulsa", "Data_Base");
        Q_->SQL().SetText(ConsultaCabecalho());
        Q_->Open();
    };
    if (Pa_.cabecalho_antes)
        abre_cabecalho();
    if (Pa_.geometria) {
        P_.TamanhoQteLinhas = Pa_.linhas;
        P_.TamanhoQteColunas = Pa_.colunas;
        P_.FonteTamanhoPadrao = Pa_.fonte;
        if (Pa_.lpp)
            P_.TamanhoQteLPP = *Pa_.lpp;
    } else {
        // The component's page is only ever enlarged: with a form of 66 lines, a page of 60
        // becomes 66 and one of 80 stays 80.
        P_.TamanhoQteLinhas = std::max(P_.TamanhoQteLinhas, Pa_.linhas);
        P_.TamanhoQteColunas = std::max(P_.TamanhoQteColunas, Pa_.colunas);
    }
    if (Pa_.preview)
        P_.OpcoesPreview.Preview = true;
    P_.Abrir();
    // Declining the set-up aborts before the first note is reached, so no number has been taken
    // and no note marked.
    if (Pa_.setup && !P_.Setup())
        platform::db::Abort();
    if (!Pa_.cabecalho_antes)
        abre_cabecalho();
    try {
        for (Q_->First(); !Q_->Eof();) {
            ImprimeNota();
            Q_->Next();
            // The page changes only when another note follows, so the job does not end on an extra
            // blank form.
            if (!Q_->Eof())
                P_.Novapagina();
        }
    } catch (...) {
        // The error goes on to the caller in either case. Notes finished before the failure keep
        // the numbers and marks already committed for them.
        if (Pa_.fecha_em_falha)
            P_.Fechar();
        throw;
    }
    Q_->Close();
    Q_.reset();
    P_.Fechar();
}

std::string Formulario::ConsultaCabecalho() const { return SqlCabecalho(Pa_.consultas); }

std::string Formulario::ConsultaItens() const { return SqlItens(Pa_.consultas); }

// This and Numero read the current row of Q_, so they are valid only while Executa has the header
// query open.
std::string Formulario::Texto(const char* Campo) const { return Q_->FieldByName(Campo).AsString(); }

double Formulario::Numero(const char* Campo) const { return Q_->FieldByName(Campo).AsFloat(); }

std::string Formulario::Dinheiro(const char* Campo) const { return FormatFloat("###,###,##0.00", Numero(Campo)); }

// Cleans only for layouts that set limpa, so callers can pass header and body texts through it
// unconditionally.
std::string Formulario::Limpo(const std::string& Texto) const
{
    return Pa_.limpa ? U_TALVO::RemoveCaracteresEspeciais(Texto) : Texto;
}

double Formulario::ValorItem(const char* Campo) const { return itens_->FieldByName(Campo).AsFloat(); }

// Prints one note from the current header row. The line counts, total and carry marks start at
// zero here, since the same object prints the whole run.
void Formulario::ImprimeNota()
{
    linha_ = linhas_formulario_ = transporte_flag_ = linhas_contadas_ = formularios_restantes_ = 0;
    transporte_ = false;
    total_ = 0;
    lote_ = false;
    IniciaNota();
    // Only a layout that numbers, or leaves the mark of a printed note alone, reads its state.
    const bool impressa = (Numera() || !Pa_.marca_reimpressa) && Texto("SITUACAO") == "I";
    // The note's own number is the starting value and stays when the layout does not number the
    // note or the note was printed before.
    numero_ = NumeroProprio();
    std::optional<TransacaoPropria> bloqueio;
    if (Numera() && !impressa && Pa_.numero_na_marcacao) {
        // The guard lives until the end of this method, so the transaction stays open while the
        // note prints. An exception on the way destroys it and rolls back what it started.
        bloqueio.emplace(DataModule_Library->Database1);
        numero_ = KitImpressao::ProximoNumeroFormulario(Numero("CODIGO_EMPRESA"), Pa_.consultas.etiqueta);
    } else if (Numera() && !impressa) {
        // The number is written before anything of the note prints. Once NumeraNota has committed
        // its own transaction, a later print failure leaves the note with that number.
        numero_ = NumeraNota(Numero("CODIGO_EMPRESA"), Numero("SEQUENCIAL_NOTA_SAIDA"), Pa_.consultas.etiqueta,
                             Pa_.pula_zeros, Pa_.grava_uf ? std::optional(Texto("UF_CLIENTE")) : std::nullopt);
    }
    itens_ = std::make_unique<Query>("Q_ItensNotaAvulsa", "Data_Base");
    itens_->SQL().SetText(ConsultaItens());
    itens_->ParamByName(Pa_.parametro_itens).SetAsFloat(Numero("SEQUENCIAL_NOTA_SAIDA"));
    itens_->Open();
    // The forecast has to be complete before the first item, because the form change check
    // compares it with the capacity. It leaves the items query at its end, hence the First()
    // below.
    ContaLinhas();
    // Kept in a member because the header of each continuation form prints it again.
    documento_ = KitImpressao::MascaraCPFCNPJ(Texto("CGC_CLIENTE"), Texto("TIPO_PESSOA"));
    Cabecalho(false);
    Titulos();
    linha_ = Pa_.primeira_linha;
    for (itens_->First(); !itens_->Eof();) {
        Item();
        // The query moves on before the check, so in this call a layout's QuebraAdicional sees the
        // next item or the end of the items. The checks made inside Item() still see the item
        // being printed.
        itens_->Next();
        VerificaQuebraPagina();
    }
    Corpo();
    Caixas(Pa_.caixas);
    Rodape();
    ObservacoesAdicionais();
    // The state was taken before numbering, so a note numbered just now still counts as not
    // printed and gets its mark.
    if (!impressa || Pa_.marca_reimpressa)
        MarcaImpressa();
    if (bloqueio)
        bloqueio->Commit();
}

void Formulario::ContaLinhas()
{
    // Besides the lines, this sets lote_ when at least one item has an observation and its
    // material uses batch and validity. FindField lets an items query without that column pass.
    for (itens_->First(); !itens_->Eof(); itens_->Next()) {
        linhas_contadas_ += LinhasContadas();
        if (const platform::db::Field* lote = itens_->FindField("UTILIZA_LOTE_VALIDADE");
            lote && !itens_->FieldByName("OBSERVACAO").IsNull() && lote->AsString() == "S")
            lote_ = true;
    }
    // Rounds up: 45 lines at a capacity of 20 give (45 + 19) / 20 = 3 forms, and no items give 0.
    // The layout must set a capacity above zero, as Parametros gives it no default.
    formularios_restantes_ = (linhas_contadas_ + Pa_.capacidade - 1) / Pa_.capacidade;
}

int Formulario::LinhasContadas() const
{
    const platform::db::Field& observacao = itens_->FieldByName("OBSERVACAO");
    // The length is in characters, not bytes, so accented letters count once: 55 characters give 1
    // line, 56 give 2. The limit is the one at which LinhasObservacao splits the text, so the two
    // must change together.
    return !observacao.IsNull() && Utf8Length(observacao.AsString()) > 55 ? 2 : 1;
}

void Formulario::Cabecalho(bool Continuacao)
{
    const PosCabecalho& C = Pa_.cabecalho;
    const auto coloca = [&](Pos Onde, const std::string& Valor) {
        if (Onde.linha && !Valor.empty())
            P_.Imp(Onde.linha, Onde.coluna, Valor);
    };
    const bool curto = Continuacao && !Pa_.cabecalho_inteiro_continuacao;
    coloca(C.xx, "XX");
    // The short header puts the form number on the continuation and joins operation code and
    // description within 25 characters: a code of 4 and the dash leave 20 for the description.
    if (curto) {
        coloca(Pa_.numero_continuacao, FormatFloat("000000", numero_));
        coloca(C.descricao,
               KitImpressao::Copy(Texto("CODIGO_NATUREZA_OPERACAO") + "-" + Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 25));
    } else {
        coloca(C.descricao, Limpo(KitImpressao::Copy(Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 25)));
    }
    coloca(C.cfop, Texto("CODIGO_NATUREZA_OPERACAO"));
    coloca(C.nome, Limpo(Texto("NOME_CLIENTE")));
    coloca(C.documento, documento_);
    coloca(C.emissao, Texto("DATA_EMISSAO"));
    coloca(C.endereco, Limpo(Texto("ENDERECO_CLIENTE")));
    coloca(C.bairro, Limpo(Texto("BAIRRO_CLIENTE")));
    coloca(C.cep, Texto("CEP_CLIENTE"));
    coloca(C.saida, Texto("DATA_SAIDA"));
    coloca(C.cidade, Limpo(Texto("CIDADE_CLIENTE")));
    coloca(C.fone, Texto("FONE_CLIENTE"));
    // A telephone that reaches the state's column on its line pushes the state one blank past it.
    Pos uf = C.uf;
    if (uf.linha == C.fone.linha && !Texto("FONE_CLIENTE").empty())
        uf.coluna = std::max(uf.coluna, platform::print::ColumnAfter(C.fone.coluna, Texto("FONE_CLIENTE"), {}, P_.FonteTamanhoPadrao) + 1);
    coloca(uf, Texto("UF_CLIENTE"));
    // The registration and the print time belong to the full header only; everything above is
    // printed in both forms.
    if (curto)
        return;
    coloca(C.inscricao,
           KitImpressao::InscricaoFormatada(Texto("INSCRICAO_ESTADUAL_CLIENTE"), Texto("TIPO_PESSOA"), Texto("UF_CLIENTE"),
                                            Pa_.consultas.etiqueta));
    coloca(C.hora, TimeToStr(Now()));
}

void Formulario::Titulos()
{
    if (!Pa_.linha_titulos)
        return;
    Query q("Q_Titulos", "Data_Base");
    q.SQL().Add(Primeira("SELECT", Pa_.consultas.etiqueta,
                         "T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR "));
    q.SQL().AddStrings({"FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R, TALVO_FIN.TITULO_RECEBER T ",
                        "WHERE T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER ",
                        "AND R.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA ",
                        "ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO"});
    q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(Numero("SEQUENCIAL_NOTA_SAIDA"));
    q.Open();
    int slot = 0;
    // The form has four slots, so the four titles due first are printed and later ones are left
    // out.
    for (q.First(); !q.Eof() && slot < 4; q.Next(), ++slot) {
        // Slots 1 and 2 down the left group, 3 and 4 down the right one.
        const int linha = Pa_.linha_titulos + slot % 2;
        // The group is the index of its first column: number, due date and value use entries 0 to
        // 2 on the left and 3 to 5 on the right. The third title, slot 2, is back on the first
        // line with entries 3 to 5.
        const int grupo = slot < 2 ? 0 : 3;
        P_.Imp(linha, Pa_.colunas_titulos[grupo], q.FieldByName("numero_titulo").AsString());
        P_.Imp(linha, Pa_.colunas_titulos[grupo + 1], q.FieldByName("Data_Vencimento").AsString());
        P_.Imp(linha, Pa_.colunas_titulos[grupo + 2],
               KitImpressao::AlinhaTextoDireita(FormatFloat("###,###,##0.00", q.FieldByName("Valor").AsFloat()), 15));
    }
}

void Formulario::Item()
{
    // Added before printing, so a form change in the middle of this item carries a total that
    // already includes it. Whole cents keep the sum free of floating-point drift.
    total_ += platform::text::ToCents(ValorItem("VALOR_TOTAL"));
    ++linhas_formulario_;
    LinhaItem();
    Descricao();
    Observacao();
}

// Prints the description in pieces of the layout's width, the first on the item's own line. At
// width 40, a text of 95 characters takes three pieces, starting at characters 1, 41 and 81. Text
// beyond pecas_descricao pieces is not printed.
void Formulario::Descricao()
{
    const std::string texto = U_TALVO::JuntaLinhas(
        U_TALVO::RemoveCaracteresEspeciais(itens_->FieldByName(Pa_.campo_descricao).AsString()));
    const int largura = Pa_.largura_descricao;
    P_.Imp(linha_, Pa_.coluna_descricao, Limpo(KitImpressao::Copy(texto, 1, largura)));
    for (int peca = 1; peca < Pa_.pecas_descricao && Utf8Length(texto) > peca * largura; ++peca) {
        // Where every check moves the line, the check alone does.
        if (!Pa_.avanca_linha)
            ++linha_;
        // The forecast did not know of these extra lines, so they are added to both the form's
        // count and the note's before the check.
        ++linhas_formulario_;
        ++linhas_contadas_;
        // Has to precede the printing, because a form change moves linha_ to the new form and the
        // piece must land there.
        VerificaQuebraPagina();
        P_.Imp(linha_, Pa_.coluna_descricao, Limpo(KitImpressao::Copy(texto, peca * largura + 1, largura)));
    }
}

void Formulario::Observacao()
{
    // Leaves the item's last line even when there is no observation; otherwise the next item would
    // print over it.
    ++linha_;
    if (!itens_->FieldByName("OBSERVACAO").IsNull())
        LinhasObservacao();
}

void Formulario::LinhasObservacao()
{
    const std::string texto = itens_->FieldByName("OBSERVACAO").AsString();
    const bool longa = Utf8Length(texto) > 55;
    // The second part starts at character 56 and takes up to 100, so a text of 200 characters
    // stops after the 155th.
    for (const std::string& parte : longa ? std::vector<std::string>{KitImpressao::Copy(texto, 1, 55),
                                                                       KitImpressao::Copy(texto, 56, 100)}
                                          : std::vector<std::string>{texto}) {
        ++linhas_formulario_;
        VerificaQuebraPagina();
        P_.ImpF(linha_, Pa_.coluna_observacao, Limpo(parte), {comp17});
        ++linha_;
    }
}

// Prints at fixed columns on the current line and does not move linha_; Descricao and Observacao
// do that afterwards. An item without a product code leaves the first column blank.
void Formulario::ColunasGrade()
{
    const auto direita = [&](const char* Mascara, const char* Campo, int Largura) {
        return KitImpressao::AlinhaTextoDireita(FormatFloat(Mascara, ValorItem(Campo)), Largura);
    };
    if (!itens_->FieldByName("CODIGO_PRODUTO").IsNull())
        P_.Imp(linha_, 1, direita("#####", "CODIGO_PRODUTO", 5));
    P_.Imp(linha_, 48, itens_->FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
    P_.Imp(linha_, 52, KitImpressao::Copy(itens_->FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), 1, 3));
    P_.Imp(linha_, 53, direita("00#.###", "QUANTIDADE", 7));
    P_.Imp(linha_, 65, direita("###,##0.0000", "VALOR_UNITARIO", 8));
    P_.Imp(linha_, 79, direita("###,###,##0.00", "VALOR_TOTAL", 10));
    P_.Imp(linha_, 94, FormatFloat("#0", ValorItem("ICMS")));
}

// May change the form and move linha_, so callers must read linha_ again afterwards.
void Formulario::VerificaQuebraPagina()
{
    const int capacidade = Pa_.capacidade;
    // A continuation form gives one line to the brought-forward total, which transporte_flag_
    // takes off: at a capacity of 20 the first form is full at 20 lines and later ones at 19. A
    // note forecast within one form changes only when the layout's own condition asks for it.
    if ((linhas_formulario_ >= capacidade - transporte_flag_ && linhas_contadas_ > capacidade) || QuebraAdicional()) {
        transporte_ = true;
        linha_ += Pa_.salto_transportar;
        P_.Imp(linha_, 28, kATransportar + FormatFloat("##,###,##0.00", platform::text::FromCents(total_)));
        if (formularios_restantes_ != 0) {
            // The asterisks and the foot number belong to the form being left, so they go out
            // before the page change; the header then belongs to the new one.
            for (const Asterisco& a : Pa_.asteriscos) P_.Imp(a.linha, a.coluna, a.texto);
            NumeroRodape();
            P_.Novapagina();
            Cabecalho(true);
            NovoFormulario();
            // A layout without its own continuation line starts again at the first form's item
            // line.
            linha_ = Pa_.linha_continuacao ? Pa_.linha_continuacao : Pa_.primeira_linha;
            --formularios_restantes_;
            linhas_formulario_ = 0;
        }
    }
    // Runs on each call, whether or not the form changed, which is why Descricao does not add a
    // line itself in such layouts.
    if (Pa_.avanca_linha)
        ++linha_;
    // With a total of zero nothing is printed and the mark stays set, so the line appears at the
    // first later check with a positive total. From then on transporte_flag_ stays 1 for the rest
    // of the note.
    if (transporte_ && total_ > 0) {
        P_.Imp(linha_, Pa_.coluna_transporte, Pa_.texto_transporte + FormatFloat("###,###,##0.00", platform::text::FromCents(total_)));
        transporte_flag_ = 1;
        transporte_ = false;
        ++linha_;
        AposTransporte();
    }
}

void Formulario::NumeroRodape()
{
    // Keeps the last six digits without padding: 1234567 prints as 234567 and 42 as 42, whereas
    // the short header would show 000042.
    if (Pa_.rodape_numero.linha)
        P_.Imp(Pa_.rodape_numero.linha, Pa_.rodape_numero.coluna, RightStr(FloatToStr(numero_), 6));
}

void Formulario::Corpo()
{
    const std::string texto = U_TALVO::JuntaLinhas(Texto("OBSERVACOES_CORPO"));
    // Prints at most four lines of 90 characters: 200 characters take three lines, an empty text
    // none, and anything past 360 is left out.
    for (int peca = 0; peca < 4 && Utf8Length(texto) > peca * 90; ++peca)
        P_.Imp(Pa_.corpo.linha + peca, Pa_.corpo.coluna, Limpo(KitImpressao::Copy(texto, peca * 90 + 1, 90)));
}

void Formulario::Caixas(const std::vector<Caixa>& Lista)
{
    for (const Caixa& c : Lista) {
        std::string valor;
        // For Fixo the source is the text itself; for the other kinds it names a header column.
        // Limpo cleans its text regardless of the layout's limpa setting.
        switch (c.tipo) {
        case Caixa::Tipo::Texto: valor = Texto(c.fonte); break;
        case Caixa::Tipo::Limpo: valor = U_TALVO::RemoveCaracteresEspeciais(Texto(c.fonte)); break;
        case Caixa::Tipo::Dinheiro: valor = FormatFloat(c.mascara ? c.mascara : "###,###,##0.00", Numero(c.fonte)); break;
        case Caixa::Tipo::Peso: valor = FormatFloat(c.mascara ? c.mascara : "###.000", Numero(c.fonte)); break;
        case Caixa::Tipo::Fixo: valor = c.fonte; break;
        }
        if (c.largura)
            valor = KitImpressao::AlinhaTextoDireita(valor, c.largura);
        if (!valor.empty())
            P_.Imp(c.linha, c.coluna, valor);
    }
}

// The length that decides between one line and pieces is taken after the line breaks are joined.
// With Simples at 60, a text of 100 characters goes out in three pieces of up to 42; past 168
// characters the rest is not printed.
void Formulario::Adicionais(Pos Onde, int Simples)
{
    if (Q_->FieldByName("OBSERVACOES_ADICIONAIS").IsNull())
        return;
    const std::string texto = U_TALVO::JuntaLinhas(Texto("OBSERVACOES_ADICIONAIS"));
    if (Utf8Length(texto) <= Simples) {
        P_.Imp(Onde.linha, Onde.coluna, Limpo(texto));
        return;
    }
    for (int peca = 0; peca < 4 && Utf8Length(texto) > peca * 42; ++peca)
        P_.ImpF(Onde.linha + peca, Onde.coluna, Limpo(KitImpressao::Copy(texto, peca * 42 + 1, 42)), {comp12});
}

// Sets only the note's state; the form number is not written here, so a layout using
// numero_na_marcacao needs its own version that writes it.
void Formulario::MarcaImpressa()
{
    Query bloco("Q_Impressa", "Data_Base");
    bloco.SQL().Add(" BEGIN  ");
    bloco.SQL().Add(Primeira("UPDATE", Pa_.consultas.etiqueta, "TALVO_MAT.NOTA_SAIDA "));
    // The block commits by itself, which also ends a transaction already open on the same database
    // session.
    bloco.SQL().AddStrings({"SET SITUACAO = 'I' ", "WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida; ",
                            " COMMIT;       ", " END;          "});
    bloco.ParamByName("sequencial_nota_saida").SetAsFloat(Numero("SEQUENCIAL_NOTA_SAIDA"));
    bloco.ExecSQL();
}

}
