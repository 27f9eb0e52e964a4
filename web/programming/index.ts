export { ZonesProvider } from './ZonesProvider';
