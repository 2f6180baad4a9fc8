/*
 * Holds the tables that pair query columns with the JSON keys of the boleto service, one for
 * registering a slip and one for asking for its print. Each row also gives the type the value is
 * sent as. The tables are built once as constants and handed out by reference, and the conversion
 * itself is done by the code that receives them. Sending another field therefore means adding a
 * row here and having the query supply its column.
 */
#include "finance/U_MapeamentoDadosPlugBoleto.h"

namespace U_MapeamentoDadosPlugBoleto {

namespace {

// A table row in plain, copyable form. The elements of an initializer list cannot be moved from,
// so the tables could not be written directly as a list of unique_ptr.
struct Linha {
    const char* coluna;
    const char* chave;
    TJSONTipoCampo tipo;
};

// Turns the plain rows into the owned objects that TListaMapeamento holds, keeping the order in
// which they are written.
TListaMapeamento Lista(std::initializer_list<Linha> Linhas)
{
    TListaMapeamento lista;
    for (const Linha& l : Linhas)
        lista.push_back(std::make_unique<TDeDadosParaJSON>(l.coluna, l.chave, l.tipo));
    return lista;
}

// Filled when the library loads; an empty column always sends its type's default.
const TListaMapeamento kBoleto = Lista({
        {"LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
        {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", tpString},
        {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", tpString},
        {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", tpString},
        {"CODIGO_BANCO", "CedenteContaCodigoBanco", tpString},
        {"CNPJ_CLIENTE", "SacadoCPFCNPJ", tpString},
        {"EMAIL_FINANCEIRO", "SacadoEmail", tpString},
        {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", tpString},
        {"BAIRRO", "SacadoEnderecoBairro", tpString},
        {"CEP", "SacadoEnderecoCep", tpString},
        {"CIDADE", "SacadoEnderecoCidade", tpString},
        {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", tpString},
        {"ENDERECO", "SacadoEnderecoLogradouro", tpString},
        {"SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
        {"UF", "SacadoEnderecoUf", tpString},
        {"NOME_CLIENTE", "SacadoNome", tpString},
        {"SacadoTelefone", "SacadoTelefone", tpString},
        {"SacadoCelular", "SacadoCelular", tpString},
        {"DATA_EMISSAO", "TituloDataEmissao", tpString},
        {"DATA_VENCIMENTO", "TituloDataVencimento", tpString},
        {"NUMERO_TITULO_BANCO", "TituloNossoNumero", tpString},
        {"NUMERO_TITULO", "TituloNumeroDocumento", tpString},
        {"VALOR", "TituloValor", tpMoney},
        {"ACEITE_COBRANCA", "TituloAceite", tpString},
        {"TituloDocEspecie", "TituloDocEspecie", tpString},
        {"", "TituloCodDesconto", tpString},
        {"DATA_DESCONTO", "TituloDataDesconto", tpString},
        {"DESCONTO", "TituloValorDescontoTaxa", tpString},
        {"", "TituloCodDesconto2", tpString},
        {"", "TituloDataDesconto2", tpString},
        {"", "TituloValorDescontoTaxa2", tpString},
        {"", "TituloCodigoJuros", tpString},
        {"", "TituloDataJuros", tpString},
        {"", "TituloValorJuros", tpString},
        {"TituloCodigoMulta", "TituloCodigoMulta", tpString},
        {"TituloDataMulta", "TituloDataMulta", tpString},
        {"MULTA", "TituloValorMultaTaxa", tpString},
        {"TituloCodProtesto", "TituloCodProtesto", tpString},
        {"DIAS_PROTESTO", "TituloPrazoProtesto", tpString},
        {"", "TituloCodBaixaDevolucao", tpString},
        {"", "TituloPrazoBaixa", tpString},
        {"", "TituloSacadorAvalista", tpString},
        {"", "TituloSacadorAvalistaEndereco", tpString},
        {"", "TituloSacadorAvalistaCidade", tpString},
        {"", "TituloSacadorAvalistaCEP", tpString},
        {"", "TituloSacadorAvalistaUF", tpString},
        {"", "TituloInscricaoSacadorAvalista", tpString},
        {"", "TituloEmissaoBoleto", tpString},
        {"", "TituloCategoria", tpString},
        {"", "TituloPostagemBoleto", tpString},
        {"", "TituloCodEmissaoBloqueto", tpString},
        {"", "TituloOutrosAcrescimos", tpString},
        {"", "TituloInformacoesAdicionais", tpString},
        {"", "TituloInstrucoes", tpString},
        {"", "TituloParcela", tpString},
        {"", "TituloVariacaoCarteira", tpString},
        {"", "TituloCodigoReferencia", tpString},
        {"", "TituloTipoCobranca", tpString},
});

// A single field describes the print request itself; the slips to print are added to the object by
// the code that builds the request.
const TListaMapeamento kImpressao = Lista({{"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger}});

}

// The references stay valid until the program ends, so callers need not copy the lists. They must
// not be requested while another source file's globals are being initialized, because the order
// between files is not fixed and the list might still be empty.
const TListaMapeamento& MapeamentoDadosBoleto() { return kBoleto; }
const TListaMapeamento& MapeamentoDadosImpressao() { return kImpressao; }

}
