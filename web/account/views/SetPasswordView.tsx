import { PasswordRecoveryView } from './PasswordRecoveryView';

/** `/auth/set-password`: first password of an invited account. */
export default function SetPasswordView() {
  return <PasswordRecoveryView mode="set" />;
}
