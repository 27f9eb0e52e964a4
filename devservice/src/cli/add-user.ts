// npm run add-user -- <email> [--role admin|field]
// Creates an account. The password is read from the environment variable
// DEVSERVICE_PASSWORD (never from the command line, which other users can see);
// without it the account waits for its first password (the "no_password" path).
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Accounts } from '../accounts.ts';
import { openDatabase } from '../db.ts';

const args = process.argv.slice(2);
const email = args.find((a) => !a.startsWith('--'));
const roleIndex = args.indexOf('--role');
const role = roleIndex >= 0 ? args[roleIndex + 1] : null;
if (!email) {
  console.error('usage: npm run add-user -- <email> [--role admin|field]   (password in DEVSERVICE_PASSWORD)');
  process.exit(2);
}
const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const db = openDatabase(resolve(process.env.DATA_DIR ?? resolve(root, 'data')));
const accounts = new Accounts(db, 'unused-for-account-creation', '');
try {
  const user = await accounts.create(email, process.env.DEVSERVICE_PASSWORD || null, role);
  console.log(`compte créé : ${user.email} (${user.password_hash ? 'avec mot de passe' : 'sans mot de passe'})`);
} catch (error) {
  console.error(error instanceof Error ? error.message : error);
  process.exitCode = 1;
} finally {
  db.close();
}
