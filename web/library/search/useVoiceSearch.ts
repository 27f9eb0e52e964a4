// Voice input in French through the platform's speech recognition: one utterance,
// interim text while speaking, the final text cleaned of filler words.
import { useCallback, useEffect, useRef, useState } from 'react';
import { VOICE_LANG, VOICE_UNSUPPORTED_MESSAGE, cleanVoiceText, voiceErrorMessage } from './voiceText';

interface RecognitionAlternative {
  transcript: string;
}
interface RecognitionResult {
  isFinal: boolean;
  length: number;
  [index: number]: RecognitionAlternative;
}
interface RecognitionEvent {
  resultIndex: number;
  results: { length: number; [index: number]: RecognitionResult };
}
interface Recognition {
  lang: string;
  continuous: boolean;
  interimResults: boolean;
  maxAlternatives: number;
  onresult: ((event: RecognitionEvent) => void) | null;
  onerror: ((event: { error: string }) => void) | null;
  onend: (() => void) | null;
  start(): void;
  stop(): void;
  abort(): void;
}
type RecognitionConstructor = new () => Recognition;

export function speechRecognitionConstructor(): RecognitionConstructor | null {
  if (typeof window === 'undefined') return null;
  const w = window as unknown as { SpeechRecognition?: RecognitionConstructor; webkitSpeechRecognition?: RecognitionConstructor };
  return w.SpeechRecognition ?? w.webkitSpeechRecognition ?? null;
}

export interface VoiceSearch {
  supported: boolean;
  listening: boolean;
  interim: string;
  error: string | null;
  start: () => void;
  stop: () => void;
}

/** `onFinal` receives the cleaned text of the utterance. */
export function useVoiceSearch(onFinal: (cleaned: string) => void): VoiceSearch {
  const [supported] = useState(() => speechRecognitionConstructor() !== null);
  const [listening, setListening] = useState(false);
  const [interim, setInterim] = useState('');
  const [error, setError] = useState<string | null>(null);
  const recognitionRef = useRef<Recognition | null>(null);
  const onFinalRef = useRef(onFinal);
  useEffect(() => {
    onFinalRef.current = onFinal;
  });

  const stop = useCallback(() => {
    try {
      recognitionRef.current?.stop();
    } catch {
      // already stopped
    }
    setListening(false);
  }, []);

  const start = useCallback(() => {
    setError(null);
    const Ctor = speechRecognitionConstructor();
    if (!Ctor) {
      setError(VOICE_UNSUPPORTED_MESSAGE);
      return;
    }
    try {
      recognitionRef.current?.abort();
    } catch {
      // nothing to abort
    }
    const recognition = new Ctor();
    recognition.lang = VOICE_LANG;
    recognition.continuous = false;
    recognition.interimResults = true;
    recognition.maxAlternatives = 1;
    recognition.onresult = (event) => {
      let pending = '';
      for (let i = event.resultIndex; i < event.results.length; i++) {
        const result = event.results[i];
        const transcript = result[0]?.transcript ?? '';
        if (result.isFinal) {
          setInterim('');
          onFinalRef.current(cleanVoiceText(transcript));
        } else {
          pending += transcript;
        }
      }
      if (pending) setInterim(pending);
    };
    recognition.onerror = (event) => {
      setError(voiceErrorMessage(event.error));
      setListening(false);
      setInterim('');
    };
    recognition.onend = () => {
      setListening(false);
      setInterim('');
      if (recognitionRef.current === recognition) recognitionRef.current = null;
    };
    recognitionRef.current = recognition;
    try {
      recognition.start();
      setListening(true);
    } catch (e) {
      setError(voiceErrorMessage(e instanceof Error ? e.name : String(e)));
      setListening(false);
    }
  }, []);

  useEffect(
    () => () => {
      try {
        recognitionRef.current?.abort();
      } catch {
        // gone already
      }
    },
    [],
  );

  return { supported, listening, interim, error, start, stop };
}
