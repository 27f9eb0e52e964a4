// Public face of the account room: service client, authentication, device identity.
export { AuthProvider, useAuth } from './AuthProvider';
export { ServiceProvider } from './ServiceProvider';
