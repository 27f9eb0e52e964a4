// A one-page PDF certificate, written by hand (Helvetica, WinAnsi encoding).

const WIN_ANSI_EXTRA: Record<string, number> = {
  '€': 0x80, '‚': 0x82, 'ƒ': 0x83, '„': 0x84, '…': 0x85, '†': 0x86, '‡': 0x87, 'ˆ': 0x88, '‰': 0x89, 'Š': 0x8a,
  '‹': 0x8b, 'Œ': 0x8c, 'Ž': 0x8e, '‘': 0x91, '’': 0x92, '“': 0x93, '”': 0x94, '•': 0x95, '–': 0x96, '—': 0x97,
  '˜': 0x98, '™': 0x99, 'š': 0x9a, '›': 0x9b, 'œ': 0x9c, 'ž': 0x9e, 'Ÿ': 0x9f,
};

/** Text as a PDF literal string in WinAnsi bytes (unknown characters become "?"). */
export function pdfString(text: string): Buffer {
  const bytes: number[] = [0x28];
  for (const ch of text) {
    let code = ch.codePointAt(0)!;
    if (WIN_ANSI_EXTRA[ch] !== undefined) code = WIN_ANSI_EXTRA[ch];
    else if (code > 0xff || (code >= 0x80 && code < 0xa0)) code = 0x3f;
    if (code === 0x28 || code === 0x29 || code === 0x5c) bytes.push(0x5c);
    if (code < 0x20) code = 0x20;
    bytes.push(code);
  }
  bytes.push(0x29);
  return Buffer.from(bytes);
}

export interface CertificateFields {
  number: string;
  issuedAt: Date;
  legalName: string;
  siret: string;
  representativeName: string;
  address: string;
  sonorizedZones: string;
}

function frDate(date: Date): string {
  return date.toLocaleDateString('fr-FR', { day: '2-digit', month: '2-digit', year: 'numeric', timeZone: 'Europe/Paris' });
}

export function certificatePdf(f: CertificateFields): Buffer {
  const lines: [number, number, number, string, boolean][] = [
    [56, 770, 22, 'Certificat de diffusion musicale', true],
    [56, 742, 11, 'Musique générée par intelligence artificielle — hors répertoire SACEM', false],
    [56, 690, 12, `Numéro de certificat : ${f.number}`, true],
    [56, 670, 12, `Date d'émission : ${frDate(f.issuedAt)}`, false],
    [56, 630, 12, `Raison sociale : ${f.legalName}`, false],
    [56, 610, 12, `SIRET : ${f.siret}`, false],
    [56, 590, 12, `Gérant / représentant : ${f.representativeName}`, false],
    [56, 570, 12, `Adresse : ${f.address}`, false],
    [56, 550, 12, `Zone(s) sonorisée(s) : ${f.sonorizedZones}`, false],
    [56, 500, 10, "Tunevara atteste que l'établissement ci-dessus diffuse un catalogue musical généré intégralement", false],
    [56, 486, 10, 'par intelligence artificielle (AI Act art. 50), sans œuvre du répertoire des sociétés de gestion collective.', false],
    [56, 472, 10, 'Chaque morceau dispose d’un manifest C2PA vérifiable attestant son origine.', false],
    [56, 120, 9, `Vérification publique : tunevara.fr/verify/${f.number}`, false],
  ];
  const content: Buffer[] = [];
  for (const [x, y, size, text, bold] of lines) {
    content.push(Buffer.from(`BT /${bold ? 'F2' : 'F1'} ${size} Tf ${x} ${y} Td `, 'latin1'), pdfString(text), Buffer.from(' Tj ET\n', 'latin1'));
  }
  const stream = Buffer.concat(content);
  const objects: Buffer[] = [
    Buffer.from('<< /Type /Catalog /Pages 2 0 R >>', 'latin1'),
    Buffer.from('<< /Type /Pages /Kids [3 0 R] /Count 1 >>', 'latin1'),
    Buffer.from('<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R /F2 5 0 R >> >> /Contents 6 0 R >>', 'latin1'),
    Buffer.from('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>', 'latin1'),
    Buffer.from('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>', 'latin1'),
    Buffer.concat([Buffer.from(`<< /Length ${stream.length} >>\nstream\n`, 'latin1'), stream, Buffer.from('endstream', 'latin1')]),
  ];
  const parts: Buffer[] = [Buffer.from('%PDF-1.4\n%\xe2\xe3\xcf\xd3\n', 'latin1')];
  const offsets: number[] = [];
  let length = parts[0].length;
  objects.forEach((body, index) => {
    offsets.push(length);
    const chunk = Buffer.concat([Buffer.from(`${index + 1} 0 obj\n`, 'latin1'), body, Buffer.from('\nendobj\n', 'latin1')]);
    parts.push(chunk);
    length += chunk.length;
  });
  const xref = [`xref\n0 ${objects.length + 1}\n`, '0000000000 65535 f \n', ...offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`)].join('');
  parts.push(Buffer.from(`${xref}trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${length}\n%%EOF\n`, 'latin1'));
  return Buffer.concat(parts);
}
