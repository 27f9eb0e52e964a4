// The shell's narrow-screen test (viewport under 768 CSS pixels), for the catalog screens.
export { useNarrowScreen } from '@/app/use-narrow-screen';
