import { render, screen } from '@testing-library/react';
import { App } from './App';

test('shows the product name in French', () => {
  render(<App />);
  expect(screen.getByRole('heading', { name: 'Tunevara' })).toBeInTheDocument();
  expect(screen.getByText('Musique IA pour commerces')).toBeInTheDocument();
});
