// Building blocks for the schemas of stored values. A stored value is read from a
// device that may hold anything (an older version's record, a hand edit, a half
// written value): these schemas keep what is valid and drop or default the rest,
// field by field and element by element, and count what they had to mend so the
// reader can set the original text aside and report it.
import { z } from 'zod';

let repairs = 0;

function noteRepair(): void {
  repairs += 1;
}

/** Runs a validation and tells how many parts of the value had to be dropped or defaulted. */
export function countingRepairs<T>(validate: () => T): { result: T; repairs: number } {
  const before = repairs;
  const result = validate();
  return { result, repairs: repairs - before };
}

/**
 * A field of a stored record: absent gives `fallback`; a value `schema` refuses
 * also gives `fallback` and counts as a repair. Without a fallback the field comes
 * out undefined (a persisted store then keeps its initial value).
 */
export function field<T>(schema: z.ZodType<T>, fallback?: T | (() => T)): z.ZodType<T> {
  const orFallback = () => (typeof fallback === 'function' ? (fallback as () => T)() : (fallback as T));
  // Optional input: an absent key reaches the transform (and gets the fallback).
  const checked = z
    .unknown()
    .optional()
    .transform((value) => {
      if (value === undefined) return orFallback();
      const result = schema.safeParse(value);
      if (result.success) return result.data;
      noteRepair();
      return orFallback();
    });
  return checked as unknown as z.ZodType<T>;
}

/** A list whose elements are checked one by one: a bad element is dropped, not the list. */
export function listOf<T>(item: z.ZodType<T>): z.ZodType<T[]> {
  return z.array(z.unknown()).transform((items) => {
    const kept: T[] = [];
    for (const element of items) {
      const checked = item.safeParse(element);
      if (checked.success) kept.push(checked.data);
      else noteRepair();
    }
    return kept;
  }) as unknown as z.ZodType<T[]>;
}

/** An object used as a map: each entry is checked alone; a bad entry is dropped. */
export function recordOf<T>(value: z.ZodType<T>): z.ZodType<Record<string, T>> {
  return z.record(z.string(), z.unknown()).transform((entries) => {
    const kept: Record<string, T> = {};
    for (const [name, entry] of Object.entries(entries)) {
      const checked = value.safeParse(entry);
      if (checked.success) kept[name] = checked.data;
      else noteRepair();
    }
    return kept;
  }) as unknown as z.ZodType<Record<string, T>>;
}

/**
 * A schema from a hand-written check that returns the value, or undefined when it
 * cannot use it (then the whole value is refused).
 */
export function checkedBy<T>(check: (raw: unknown) => T | undefined, message = 'unusable value'): z.ZodType<T> {
  return z.unknown().transform((raw, ctx) => {
    const value = check(raw);
    if (value === undefined) {
      ctx.addIssue({ code: 'custom', message });
      return z.NEVER;
    }
    return value;
  }) as unknown as z.ZodType<T>;
}

/** A colour as `#` and six hexadecimal digits. */
export const hexColor = z.string().regex(/^#[0-9a-fA-F]{6}$/);

/** A finite number (no NaN or infinity). */
export const finiteNumber = z.number().refine(Number.isFinite);

/** A catalog track id. */
export const trackId = z.number().int();
