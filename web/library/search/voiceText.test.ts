import { describe, expect, it } from 'vitest';
import { cleanVoiceText, voiceErrorMessage } from './voiceText';

describe('cleanVoiceText', () => {
  it.each([
    ['mets de la musique jazz', 'jazz'],
    // "de" is tried before "musique", so the "de" after it stays
    ['musique de jazz', 'de jazz'],
    ["lance du lounge s'il vous plaît", 'lounge'],
    ['  Joue   du Jazz  ', 'jazz'],
    ['joue joue lounge', 'lounge'],
    ['lounge maintenant maintenant', 'lounge'],
    ['Bossa Nova', 'bossa nova'],
    // filler words inside the request stay
    ['jazz et blues', 'jazz et blues'],
    // a word that only starts like a filler is kept
    ['lecture deep house', 'lecture deep house'],
    ['musique', 'musique'],
    ['', ''],
  ])('%j → %j', (spoken, cleaned) => {
    expect(cleanVoiceText(spoken)).toBe(cleaned);
  });
});

describe('voiceErrorMessage', () => {
  it.each([
    ['not-allowed', "Microphone refusé. Autorisez l'accès au micro dans les paramètres."],
    ['no-speech', 'Aucune parole détectée.'],
    ['network', 'Erreur reconnaissance vocale: network'],
    ['audio-capture', 'Erreur reconnaissance vocale: audio-capture'],
  ])('%s', (code, text) => {
    expect(voiceErrorMessage(code)).toBe(text);
  });
});
